// Feeds arbitrary bytes to the content loader as a template, a scene or a record file. Besides
// crashes and sanitizer findings it checks that every rejection carries a message naming the
// file, and that a file that loads yields an asset.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/CoreTypes.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/AnimationCurve.h"
#include "fuzz/ScratchFolder.h"

namespace {

using namespace engine;

enum class Mode { Slow, Fast };

// Used both as a single field and as list elements in Probe, so object references nested inside
// records and lists are read as well.
struct Part {
    float weight = 1.0f;
    Ref<GameObject> owner;
};

class Record : public Asset {
public:
    int32_t count = 0;
    std::string label;
    // Lets one record lead to another, so an input can make the loader follow a reference to a
    // further record.
    std::shared_ptr<Record> next;
    std::vector<float> values;
};

// One field of every kind content can set.
class Probe : public Component {
public:
    bool flag = false;
    int32_t count = 0;
    int64_t big = 0;
    float speed = 0.0f;
    std::string text;
    Mode mode = Mode::Slow;
    Vector2 size;
    Vector3 offset;
    Color tint;
    Quaternion turn;
    AnimationCurve curve;
    Ref<GameObject> target;
    Ref<Transform> pivot;
    Ref<Probe> buddy;
    std::vector<Ref<Transform>> points;
    std::vector<Part> parts;
    Part part;
    std::shared_ptr<Record> record;
    Event onPress;
    void Press() {}
};

std::filesystem::path Folder() {
    // The folder is made on the first call and kept for the whole process, so later inputs reuse
    // it.
    static const std::filesystem::path folder = [] {
        const std::string pattern = sr_fuzz::MakeScratchFolder("sr-fuzz").string();
        if (pattern.empty()) {
            std::abort();
        }
        std::filesystem::create_directories(std::filesystem::path(pattern) / "Fuzz");
        // A valid record beside the case file, so that inputs have something real to refer to.
        std::ofstream(std::filesystem::path(pattern) / "Fuzz" / "Other.json")
            << R"({"kind": "Record", "count": 2, "label": "other"})";
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void Register() {
    // The fuzzer calls the entry point many times in one process, while the types need registering
    // only once.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // Most arbitrary inputs are rejected, and logging each one to the console would slow the run
    // and bury the real findings.
    Log::SetConsoleEnabled(false);
    TypeRegistry& r = TypeRegistry::Get();
    RegisterCoreTypes(r);
    r.Enum<Mode>("Mode", {{"Slow", Mode::Slow}, {"Fast", Mode::Fast}});
    r.Record<Part>("Part").Field("weight", &Part::weight).Field("owner", &Part::owner);
    r.Asset<Record>("Record")
        .Field("count", &Record::count)
        .Field("label", &Record::label)
        .Field("next", &Record::next)
        .Field("values", &Record::values);
    // Content sets fields through these names, so a member added to Probe is not exercised until
    // it is listed here.
    r.Component<Probe>("Probe")
        .Field("flag", &Probe::flag)
        .Field("count", &Probe::count)
        .Field("big", &Probe::big)
        .Field("speed", &Probe::speed)
        .Field("text", &Probe::text)
        .Field("mode", &Probe::mode)
        .Field("size", &Probe::size)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("turn", &Probe::turn)
        .Field("curve", &Probe::curve)
        .Field("target", &Probe::target)
        .Field("pivot", &Probe::pivot)
        .Field("buddy", &Probe::buddy)
        .Field("points", &Probe::points)
        .Field("parts", &Probe::parts)
        .Field("part", &Probe::part)
        .Field("record", &Probe::record)
        .Field("onPress", &Probe::onPress)
        .Operation("Press", &Probe::Press);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Register();
    const std::filesystem::path file = Folder() / "Fuzz" / "Case.json";
    {
        // The inner block closes the stream, and so writes out its buffer, before the load opens
        // the file. Truncating keeps the tail of a longer earlier input out of this one.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ProjectSettings settings;
    // Gives inputs one tag and one named layer that exist, besides the names that do not.
    settings.AddTag("Target");
    settings.SetLayerName(8, "Player");
    // Every case has the same path, so a fresh cache is needed; one kept between calls could
    // return the asset of an earlier input.
    ResourceCache cache(Folder(), settings);
    std::vector<ContentError> errors;
    // Asking for the base type Asset leaves the kind open, so the file's content decides whether
    // it is read as a template, a scene or a record.
    std::shared_ptr<Asset> asset = cache.Load("Fuzz/Case", AssetType::Of<Asset>(), errors);
    // The three checks allow two outcomes: an asset with no errors, or no asset and at least one
    // error, each error with both its file and its problem filled in. Anything else aborts, which
    // the fuzzer records as a crash.
    if (!asset && errors.empty()) {
        std::fprintf(stderr, "a rejected file came back without a message\n");
        std::abort();
    }
    for (const ContentError& e : errors) {
        if (e.problem.empty() || e.file.empty()) {
            std::fprintf(stderr, "a message without its file or problem: %s\n",
                         e.ToString().c_str());
            std::abort();
        }
    }
    if (asset && !errors.empty()) {
        std::fprintf(stderr, "an asset came back with problems: %s\n",
                     errors[0].ToString().c_str());
        std::abort();
    }
    return 0;
}
