/*
 * Checks that a session written by InputRecorder, read back with Recording::Read and played by
 * InputReplayer shows the game the same input at the same times, and that a broken file is refused
 * with a message naming the problem. An Observer component turns what the game sees into one line
 * of text per frame, so two runs can be compared as lists. Recorder, script and replayer are all
 * attached to DeviceInput as sources and removed again before they are destroyed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/device/Input.h"
#include "engine/device/InputRecording.h"
#include "engine/device/ScriptedInput.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// Writes down what the game sees of the device each frame.
class Observer : public Component {
public:
    // Not owned. Start() sets it before the first frame runs, and Update() uses it without a
    // check.
    std::vector<std::string>* lines = nullptr;
    void Update() override {
        const Vector3 m = Input::MousePosition();
        // The time is part of the line, so a replay matches only if its clock agrees with the
        // recording to four decimals, not just its events.
        std::string line = Format("{0:.4f} key:{1}{2} mouse:{3},{4} touches:{5} joy:{6} text:{7}",
                                  Time::RealtimeSinceStartup(), Input::GetKey(KeyCode::Space),
                                  Input::GetKeyDown(KeyCode::Space), m.x, m.y, Input::TouchCount(),
                                  Input::GetAxis("joy_0_axis_1"), Input::InputString());
        lines->push_back(line);
    }
};

struct Session {
    std::unique_ptr<SceneHarness> h;
    DeviceInput* device = nullptr;
    std::vector<std::string> seen;
};

std::unique_ptr<Session> Start() {
    // Kept on the heap because the setup callback and the Observer hold raw pointers into the
    // Session. Returning the unique_ptr does not move the object, so they stay valid.
    auto s = std::make_unique<Session>();
    HarnessOptions o;
    o.setup = [raw = s.get()](Runtime& rt) {
        raw->device = static_cast<DeviceInput*>(&rt.AddModule(std::make_unique<DeviceInput>()));
    };
    s->h = std::make_unique<SceneHarness>(std::move(o));
    GameObject::Create("Observer")->AddComponent<Observer>()->lines = &s->seen;
    return s;
}

TEST(InputRecording, AReplayFeedsTheGameWhatTheRecordingSaw) {
    TempDir dir;
    const auto file = dir / "session.jsonl";
    std::vector<std::string> recorded;
    {
        auto s = Start();
        ScriptedInput script;
        // Spreads keys, mouse, a touch drag, a joystick and text over the first frames so that
        // every part of the Observer's line changes at some point.
        script.Hold(2, KeyCode::Space, 3)
            .MouseMovedTo(1, {100, 200})
            .MouseMovedTo(4, {130, 180})
            .Drag(5, 3, {10, 10}, {60, 10}, 4)
            .At(3, [](DeviceInput& d) { d.JoystickConnected("Pad"); })
            .JoystickAxis(6, 0, 1, -0.5f)
            .TextTyped(7, "go");
        s->device->AddSource(&script);
        // The seed 42 and the scene "Home" are stored with the recording and checked after reading
        // it back.
        InputRecorder recorder(file, 42, "Home", s->h->Rt().App(), *s->device);
        ASSERT_TRUE(recorder.Ok());
        s->device->AddSource(&recorder);
        // Uneven frame lengths, as a real window gives.
        const double lengths[] = {0.016, 0.017, 0.033, 0.016, 0.02,
                                  0.016, 0.05,  0.016, 0.016, 0.016};
        for (double seconds : lengths) {
            s->h->Frame(seconds);
        }
        // Focus belongs to the App and not to the device, so this last frame checks that the
        // recording carries it as well.
        s->h->Rt().App().focused = false;
        s->h->Frame(0.016);
        s->device->RemoveSource(&recorder);
        s->device->RemoveSource(&script);
        // Copied out because the Session ends with this block. The recorder ends here too, before
        // its file is read.
        recorded = s->seen;
    }

    Recording rec;
    std::string error;
    ASSERT_TRUE(Recording::Read(file, rec, error)) << error;
    EXPECT_EQ(rec.seed, 42u);
    EXPECT_EQ(rec.scene, "Home");
    // One recorded frame for each line the Observer wrote: ten with the lengths above and one
    // without focus.
    ASSERT_EQ(rec.frames.size(), recorded.size());
    EXPECT_EQ(rec.frames.back().focus, 0);

    // A new runtime, so no held key or connected pad is left over from the recording and
    // everything seen must come from the replay.
    auto s = Start();
    InputReplayer replayer(rec, s->h->Rt().App());
    s->device->AddSource(&replayer);
    for (size_t i = 0; i < replayer.FrameCount(); ++i) {
        // Sets the clock to the recorded time of each frame instead of advancing it by a fixed
        // length, which brings back the uneven frames. Tick() then runs the frame at that time.
        s->h->Clock().Set(replayer.FrameTime(i));
        s->h->Rt().Tick();
    }
    EXPECT_EQ(s->seen, recorded);
    // The replayer was given the App as well, so it also puts the lost focus back.
    EXPECT_FALSE(s->h->Rt().App().focused);
    s->device->RemoveSource(&replayer);
}

// A recording holds one JSON object per line: first a header with format, seed and scene, then the
// frames with their time "t" and any calls, focus or screen size. Messages count lines from 1, so
// a problem in the first frame is reported at ":2:".
TEST(InputRecording, ABrokenFileNamesItsLineAndProblem) {
    TempDir dir;
    // Columns: file text, part of the message.
    const std::pair<const char*, const char*> cases[] = {
        {"", "empty"},
        {"{\"format\": 2, \"seed\": 1}\n", ":1: not a recording"},
        {"{\"format\": 1, \"seed\": 1}\n{\"calls\": []}\n", ":2: a frame without its time"},
        {"{\"format\": 1, \"seed\": 1}\n{\"t\": 0.1, \"calls\": [[\"Fly\", 1]]}\n",
         ":2: a call that cannot be read"},
        {"{\"format\": 1, \"seed\": 1}\n{\"t\": 0.1, \"calls\": [[\"KeyDown\"]]}\n", ":2: a call"},
        {"{\"format\": 1, \"seed\": 1}\nnot json\n", ":2: not valid JSON"},
        // Values of the wrong kind or out of range: refused, never thrown or converted blindly.
        {"{\"format\": 1, \"seed\": 1, \"scene\": 5}\n", ":1: \"scene\" is not a name"},
        {"{\"format\": 1, \"seed\": 1}\n{\"t\": 0.1, \"focus\": 3}\n",
         ":2: \"focus\" is not true or false"},
        {"{\"format\": 1, \"seed\": 1}\n{\"t\": 0.1, \"screen\": [\"a\", 2]}\n",
         ":2: \"screen\" is not a width and a height"},
        {"{\"format\": 1, \"seed\": 1}\n{\"t\": 0.1, \"screen\": [1e20, 5]}\n",
         ":2: \"screen\" is not a width and a height"},
        {"{\"format\": 1, \"seed\": 1}\n{\"t\": 0.1, \"screen\": [0, 5]}\n",
         ":2: \"screen\" is not a width and a height"},
        {"{\"format\": 1, \"seed\": 1}\n{\"t\": 0.1, \"calls\": [[\"KeyDown\", 1e20]]}\n",
         ":2: a call that cannot be read"},
        {"{\"format\": 1, \"seed\": 1}\n{\"t\": 0.1, \"calls\": [[\"KeyDown\", 2.5]]}\n",
         ":2: a call that cannot be read"},
        {"{\"format\": 1, \"seed\": 1}\n{\"t\": 0.1, \"calls\": [[\"MouseMovedBy\", 1e300, 0]]}\n",
         ":2: a call that cannot be read"},
        {"{\"format\": 1, \"seed\": 1}\n{\"t\": 0.1, \"calls\": [[\"JoystickAxis\", 0, 9e9, 0]]}\n",
         ":2: a call that cannot be read"},
    };
    for (const auto& [text, problem] : cases) {
        const auto file = dir / "bad.jsonl";
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before Read opens it. Opening it again also clears the text of the case before.
        std::ofstream(file) << text;
        // New for each case, so a message left from an earlier one cannot satisfy the check.
        Recording rec;
        std::string error;
        EXPECT_FALSE(Recording::Read(file, rec, error)) << text;
        EXPECT_NE(error.find(problem), std::string::npos) << error;
    }
    Recording rec;
    std::string error;
    // A file that does not exist is reported the same way, by a false result and a message.
    EXPECT_FALSE(Recording::Read(dir / "missing.jsonl", rec, error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos);
}

}  // namespace
}  // namespace engine::testing
