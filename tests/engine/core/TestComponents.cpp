/*
 * Holds the event list the test components write to and registers those components with the
 * engine's type registry. A Recorder appends "label:step" lines to the list, and a test reads them
 * back whole or for one label. Registration ties each name to a member, so fields can be set and
 * operations called by name.
 */
#include "TestComponents.h"

namespace engine::testing {

std::vector<std::string>& Events() {
    // Built on first use and alive until the program ends, so lines carry over between tests
    // unless ClearEvents() is called.
    static std::vector<std::string> events;
    return events;
}

void ClearEvents() {
    Events().clear();
}

std::vector<std::string> EventsOf(const std::string& label) {
    std::vector<std::string> out;
    const std::string prefix = label + ":";
    for (const std::string& e : Events()) {
        // Searching back from position 0 matches only at the start. The colon in the prefix keeps
        // "level" from taking the lines of "level2"; "level:Awake" gives "Awake".
        if (e.rfind(prefix, 0) == 0) {
            out.push_back(e.substr(prefix.size()));
        }
    }
    return out;
}

void RegisterTestComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Enum<TestMode>("TestMode",
                     {{"Idle", TestMode::Idle}, {"Run", TestMode::Run}, {"Jump", TestMode::Jump}});
    r.Record<TestRecord>("TestRecord")
        .Field("power", &TestRecord::power)
        .Field("who", &TestRecord::who);
    r.Asset<TestAsset>("TestAsset")
        .Field("power", &TestAsset::power)
        .Field("label", &TestAsset::label)
        .Field("next", &TestAsset::next);
    r.Component<Recorder>("Recorder")
        .Field("label", &Recorder::label)
        .Field("logFrames", &Recorder::logFrames);
    // Inherit brings label and logFrames along, so the class lists no fields of its own.
    r.Component<EarlyRecorder>("EarlyRecorder").Inherit<Recorder>().ExecutionOrder(-100);
    r.Component<Quiet>("Quiet");
    // Level goes through its getter and setter, so a 20 set by name ends up as 15. The presses
    // counter is not registered; tests read it directly.
    r.Component<Holder>("Holder")
        .Field("flag", &Holder::flag)
        .Field("count", &Holder::count)
        .Field("big", &Holder::big)
        .Field("speed", &Holder::speed)
        .Field("title", &Holder::title)
        .Field("mode", &Holder::mode)
        .Field("size", &Holder::size)
        .Field("offset", &Holder::offset)
        .Field("tint", &Holder::tint)
        .Field("turn", &Holder::turn)
        .Field("curve", &Holder::curve)
        .Field("target", &Holder::target)
        .Field("pivot", &Holder::pivot)
        .Field("buddy", &Holder::buddy)
        .Field("points", &Holder::points)
        .Field("numbers", &Holder::numbers)
        .Field("settings", &Holder::settings)
        .Field("records", &Holder::records)
        .Field("asset", &Holder::asset)
        .Field("onPress", &Holder::onPress)
        .Property("Level", &Holder::Level, &Holder::SetLevel)
        .Operation("Press", &Holder::Press)
        .Operation("Reset", &Holder::Reset)
        .Operation("SetCount", &Holder::SetCount)
        .Operation("SetTitle", &Holder::SetTitle)
        .Operation("SetSpeed", &Holder::SetSpeed)
        .Operation("SetFlag", &Holder::SetFlag)
        .Operation("Aim", &Holder::Aim)
        .Operation("Pair", &Holder::Pair)
        .Operation("Use", &Holder::Use);
}

}  // namespace engine::testing
