// The animation phase of a frame: 200 animators on 20-bone skeletons, each crossing between
// two clips that turn every bone, with a parameter set by code every frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

namespace {

using namespace engine;

// Six spine bones, four limbs of three, a head and a jaw make 20. The number only feeds the
// "bones" counter; the skeleton comes from the path list in Bench, so the two have to be changed
// together.
constexpr int kBones = 20;

// Five keys per curve on each bone's three Euler angles, plus the first bone's position.
std::shared_ptr<AnimationClip> MakeClip(const std::vector<std::string>& paths, float amplitude) {
    auto clip = std::make_shared<AnimationClip>();
    clip->loop = true;
    clip->length = 1.0f;
    for (size_t b = 0; b < paths.size(); ++b) {
        for (int axis = 0; axis < 3; ++axis) {
            std::vector<std::pair<float, float>> keys;
            for (int k = 0; k < 5; ++k) {
                // Values step through 0, 1 and 2 times the amplitude, shifted by axis and bone so
                // that neighbouring curves differ. With amplitude 25, bone 0 and axis 1, the keys
                // are 25, 50, 0, 25, 50.
                keys.emplace_back(k * 0.25f, amplitude * static_cast<float>((k + axis + b) % 3));
            }
            clip->curves.push_back(
                {paths[b],
                 static_cast<ClipProperty>(static_cast<int>(ClipProperty::LocalEulerX) + axis),
                 AnimationCurve::Smooth(keys)});
        }
    }
    // Casting 0 to 2 relies on the position axes being the first values of ClipProperty. These
    // three bring a clip for 20 bones to 63 curves.
    for (int axis = 0; axis < 3; ++axis) {
        clip->curves.push_back({paths[0], static_cast<ClipProperty>(axis),
                                AnimationCurve::Smooth({{0, 0}, {1, 0.1f}})});
    }
    clip->Prepare();
    return clip;
}

struct Bench {
    Bench() {
        Log::SetConsoleEnabled(false);
        RegisterAnimationTypes(TypeRegistry::Get());
        RuntimeOptions o;
        o.loadSettings = false;
        o.dataDir = "/tmp/sr-bench-data";
        o.clock = std::make_unique<SimulatedClock>();
        rt = std::make_unique<Runtime>(std::move(o));
        // The runtime takes ownership, so the pointer kept here is valid only while rt lives.
        module = static_cast<AnimationModule*>(&rt->AddModule(std::make_unique<AnimationModule>()));

        // A spine of 6 bones with two legs and two arms of 3 bones and a head branch.
        std::vector<std::string> paths;
        const char* limbs[] = {"LegL", "LegR", "ArmL", "ArmR"};
        std::string spine;
        for (int i = 0; i < 6; ++i) {
            spine += (i ? "/" : "") + std::string("S") + std::to_string(i);
            paths.push_back(spine);
        }
        for (const char* limb : limbs) {
            // Legs hang from S0, arms from S0/S1/S2/S3/S4. p grows with each pass below, so ArmL1
            // becomes a child of ArmL0.
            std::string p = paths[std::string(limb).rfind("Leg", 0) == 0 ? 0 : 4];
            for (int i = 0; i < 3; ++i) {
                p += "/" + std::string(limb) + std::to_string(i);
                paths.push_back(p);
            }
        }
        paths.push_back(paths[5] + "/Head");
        paths.push_back(paths.back() + "/Jaw");

        controller = std::make_shared<AnimatorController>();
        controller->parameters.push_back({"Speed", AnimatorControllerParameterType::Float, 0.0f});
        AnimatorState idle, walk;
        idle.name = "Idle";
        idle.clip = MakeClip(paths, 5.0f);
        walk.name = "Walk";
        walk.clip = MakeClip(paths, 25.0f);
        AnimatorStateTransition toWalk, toIdle;
        toWalk.to = "Walk";
        toWalk.duration = 0.3f;
        // The benchmark sets Speed to 0 or 1, on either side of 0.5, so just one of the two
        // conditions holds at a time.
        toWalk.conditions.push_back({"Speed", AnimatorConditionMode::Greater, 0.5f});
        toIdle.to = "Idle";
        toIdle.duration = 0.3f;
        toIdle.conditions.push_back({"Speed", AnimatorConditionMode::Less, 0.5f});
        idle.transitions.push_back(toWalk);
        walk.transitions.push_back(toIdle);
        // The list copies both states, so their transitions have to be added before this line.
        controller->states = {idle, walk};
        controller->Resolve(nullptr);

        for (int n = 0; n < 200; ++n) {
            GameObject* root = GameObject::Create("Body");
            // The list names a parent before its children, so Find looks for a bone that was
            // already created. Bone names match the clips' curve paths because both come from this
            // list.
            for (const std::string& path : paths) {
                const size_t slash = path.rfind('/');
                Transform* parent = slash == std::string::npos
                                        ? &root->GetTransform()
                                        : root->GetTransform().Find(path.substr(0, slash));
                // For "S0" there is no slash: npos + 1 wraps to 0 and the whole path becomes the
                // name.
                GameObject* bone = GameObject::Create(path.substr(slash + 1));
                bone->GetTransform().SetParent(parent, false);
                bone->GetTransform().SetLocalPosition({0, 0.1f, 0});
            }
            auto* a = root->AddComponent<Animator>();
            a->SetRuntimeAnimatorController(controller);
            animators.push_back(a);
        }
    }
    std::unique_ptr<Runtime> rt;
    AnimationModule* module = nullptr;
    std::shared_ptr<AnimatorController> controller;
    std::vector<Animator*> animators;
};

void AnimationPhaseOf200Animators(benchmark::State& state) {
    Bench b;
    int frame = 0;
    for (auto _ : state) {
        // Each animator flips between its two states every second, at its own phase.
        for (size_t i = 0; i < b.animators.size(); ++i) {
            // Animator 59 switches at frame 1, animator 0 at frame 60. After the first frame only
            // 3 or 4 of the 200 switch at once, which spreads the crossings evenly over the
            // frames.
            b.animators[i]->SetFloat("Speed",
                                     ((frame + static_cast<int>(i)) / 60) % 2 ? 1.0f : 0.0f);
        }
        // Steps the module directly instead of ticking the runtime, so the timing covers this
        // module and the SetFloat calls above.
        b.module->Step(1.0f / 60.0f);
        ++frame;
    }
    state.counters["bones"] = static_cast<double>(kBones);
    // A rate of animator steps, inverted into time per step: a 2 ms frame gives 0.002 / 200 s, or
    // 10 microseconds.
    state.counters["per_animator_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 200.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(AnimationPhaseOf200Animators)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
