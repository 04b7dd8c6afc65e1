#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "FpTestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/KeyCode.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "game/player/KdCurveControlledBob.h"
#include "game/player/KdFOVKick.h"
#include "game/player/KdLerpControlledBob.h"
#include "game/player/KdMouseLook.h"

namespace Korvex::testing {
namespace {

using engine::KeyCode;
using engine::Vector3;

// Owner of the routines under test; runs `onUpdate` in its frame step, where the frame time
// is the frame's.
class RoutineHost final : public engine::Component {
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) {
            onUpdate();
        }
    }
};

// A body with a camera child, in the yard with no player.
struct LookRig {
    FpWorld world{""};
    engine::GameObject* body = engine::GameObject::Create("Body");
    engine::GameObject* camera = engine::GameObject::Create("Cam");
    RoutineHost* host = body->AddComponent<RoutineHost>();

    LookRig() {
        engine::TypeRegistry::Get().Component<RoutineHost>("FpRoutineHost");
        camera->GetTransform().SetParent(&body->GetTransform(), false);
        camera->GetTransform().SetLocalPosition({0.0f, 0.7f, 0.0f});
    }
    // Pitch of the camera in degrees, positive looking down.
    float Pitch() const {
        const Vector3 f = camera->GetTransform().Forward();
        return std::asin(engine::Mathf::Clamp(-f.y, -1.0f, 1.0f)) * engine::Mathf::kRad2Deg;
    }
};

// --- look ----------------------------------------------------------------------------------------

struct ClampCase {
    const char* what;
    float dx;  // pointer pixels a frame
    float dy;
    int frames;
    float pitch;  // degrees, positive down
    float yaw;    // degrees
};

class PitchClamp : public ::testing::TestWithParam<ClampCase> {};

// Columns: case, pointer x and y pixels per frame, frames, resulting pitch and yaw. Limits -60
// (up) and 45 (down); a pixel is 0.1 of an axis unit, 2 degrees each.
INSTANTIATE_TEST_SUITE_P(Table, PitchClamp,
                         ::testing::Values(ClampCase{"up_past_the_limit", 0, 100, 10, -60, 0},
                                           ClampCase{"down_past_the_limit", 0, -100, 10, 45, 0},
                                           ClampCase{"within_the_limits", 0, 50, 2, -20, 0},
                                           ClampCase{"yaw_is_never_clamped", 300, 0, 10, 0, 600},
                                           // 200 and 300 degrees in one frame: the view must not
                                           // come round past the limit.
                                           ClampCase{"one_fast_flick_up", 0, 1000, 1, -60, 0},
                                           ClampCase{"one_fast_flick_down", 0, -1500, 1, 45, 0},
                                           ClampCase{"flicks_both_ways", 0, 1500, 3, -60, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_P(PitchClamp, PitchIsHeldAtItsLimitsAndYawIsFree) {
    const ClampCase& c = GetParam();
    LookRig rig;
    KdMouseLook look;
    look.MinimumX = -60.0f;
    look.MaximumX = 45.0f;
    look.lockCursor = false;
    look.Init(rig.body->GetTransform(), rig.camera->GetTransform());
    for (int i = 0; i < c.frames; ++i) {
        rig.world.Device().MouseMovedBy({c.dx, c.dy});
        rig.world.Frame();
        look.LookRotation(rig.body->GetTransform(), rig.camera->GetTransform());
    }
    EXPECT_NEAR(rig.Pitch(), c.pitch, 0.01f);
    const Vector3 expected = engine::Quaternion::Euler(0.0f, c.yaw, 0.0f) * Vector3::Forward();
    EXPECT_LT((rig.body->GetTransform().Forward() - expected).Magnitude(), 1e-4f);
}

// A narrowed view (aiming through a sight) magnifies every turn, so the same input turns less,
// by as much as the view is magnified; a wider view (a run's kick) leaves turns as they are.
TEST(LookZoom, TurnsSlowDownAsTheViewNarrows) {
    struct Case {
        float fieldOfView;
        float yaw;  // degrees for a pointer move of 100 pixels (20 degrees unzoomed)
    };
    const float magnified15 = 20.0f * std::tan(7.5f * engine::Mathf::kDeg2Rad) /
                              std::tan(30.0f * engine::Mathf::kDeg2Rad);
    for (const Case& c : {Case{60.0f, 20.0f}, Case{15.0f, magnified15}, Case{75.0f, 20.0f}}) {
        LookRig rig;
        auto* view = rig.camera->AddComponent<engine::Camera>();
        view->fieldOfView = 60.0f;
        KdMouseLook look;
        look.lockCursor = false;
        look.Init(rig.body->GetTransform(), rig.camera->GetTransform());
        view->fieldOfView = c.fieldOfView;
        rig.world.Device().MouseMovedBy({100.0f, 0.0f});
        rig.world.Frame();
        look.LookRotation(rig.body->GetTransform(), rig.camera->GetTransform());
        const Vector3 expected = engine::Quaternion::Euler(0.0f, c.yaw, 0.0f) * Vector3::Forward();
        EXPECT_LT((rig.body->GetTransform().Forward() - expected).Magnitude(), 1e-4f)
            << "field of view " << c.fieldOfView;
    }
}

struct LockCase {
    const char* what;
    bool lockCursor;
    int escape;  // 0 none, 1 going down this frame, 2 coming up this frame
    bool locked;
};

class PointerLock : public ::testing::TestWithParam<LockCase> {};

// Columns: case, lockCursor, what the back key does in the frame, pointer locked afterwards.
// The pointer was freed by someone else before the look update.
INSTANTIATE_TEST_SUITE_P(Table, PointerLock,
                         ::testing::Values(LockCase{"back_key_released", true, 2, true},
                                           LockCase{"back_key_pressed", true, 1, true},
                                           LockCase{"no_key", true, 0, true},
                                           LockCase{"lock_off_back_key_released", false, 2, false},
                                           LockCase{"lock_off_no_key", false, 0, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_P(PointerLock, ALookUpdateRelocksThePointerWhileLockCursorIsSet) {
    const LockCase& c = GetParam();
    LookRig rig;
    KdMouseLook look;
    look.Init(rig.body->GetTransform(), rig.camera->GetTransform());
    look.SetCursorLock(c.lockCursor);
    if (c.escape == 2) {
        rig.world.Hold(KeyCode::Escape);
        rig.world.Frame();
        rig.world.Let(KeyCode::Escape);
    } else if (c.escape == 1) {
        rig.world.Hold(KeyCode::Escape);
    }
    engine::Cursor::SetLockState(engine::CursorLockMode::None);
    engine::Cursor::SetVisible(true);
    rig.world.Frame();
    look.LookRotation(rig.body->GetTransform(), rig.camera->GetTransform());
    EXPECT_EQ(engine::Cursor::LockState() == engine::CursorLockMode::Locked, c.locked);
    EXPECT_EQ(engine::Cursor::Visible(), !c.locked);
}

// --- head bob ------------------------------------------------------------------------------------

struct BobCase {
    float speed;
    float interval;
    float period;  // seconds
};

class BobPeriod : public ::testing::TestWithParam<BobCase> {};

// Columns: speed, base interval, period of the bob (2 × interval / speed).
INSTANTIATE_TEST_SUITE_P(Table, BobPeriod,
                         ::testing::Values(BobCase{4.0f, 2.0f, 1.0f}, BobCase{2.0f, 2.0f, 2.0f},
                                           BobCase{5.0f, 1.0f, 0.4f}));

TEST_P(BobPeriod, TheDefaultCurveRepeatsEveryTwoIntervalsOverTheSpeed) {
    const BobCase& c = GetParam();
    LookRig rig;
    rig.camera->GetTransform().SetLocalPosition({0.1f, 0.7f, 0.3f});
    KdCurveControlledBob bob;
    bob.Setup(rig.camera->GetTransform(), c.interval);
    const int steps = static_cast<int>(std::lround(c.period / 0.02f));
    std::vector<Vector3> positions;
    rig.host->onUpdate = [&] {
        positions.push_back(bob.DoHeadBob(c.speed));
    };
    rig.world.RunFrames(2 * steps + 1);
    ASSERT_EQ(positions.size(), static_cast<size_t>(2 * steps + 1));
    // The curve is read before the cycle advances: the first step is the rest position, at depth 0.
    EXPECT_EQ(positions[0], (Vector3{0.1f, 0.7f, 0.0f}));
    float widest = 0.0f;
    float highest = 0.0f;
    for (int i = 0; i < steps; ++i) {
        EXPECT_NEAR(positions[i + steps].x, positions[i].x, 1e-4f) << i;
        EXPECT_NEAR(positions[i + steps].y, positions[i].y, 1e-4f) << i;
        EXPECT_FLOAT_EQ(positions[i].z, 0.0f);
        widest = std::max(widest, std::fabs(positions[i].x - 0.1f));
        highest = std::max(highest, positions[i].y - 0.7f);
    }
    EXPECT_NEAR(widest, 0.33f, 0.01f);
    EXPECT_NEAR(highest, 0.33f, 0.01f);
    // Half a period in, the sideways cycle is back at the middle.
    EXPECT_NEAR(positions[steps / 2].x, 0.1f, 0.02f);
}

TEST(KdLerpControlledBobTest, TheDipGoesDownAndBackOverTwiceTheDuration) {
    LookRig rig;
    KdLerpControlledBob dip;
    dip.BobDuration = 0.1f;
    dip.BobAmount = 0.2f;
    rig.host->onUpdate = [&] {
        rig.host->StartCoroutine(dip.DoBobCycle());
        rig.host->onUpdate = nullptr;
    };
    float deepest = 0.0f;
    for (int i = 0; i < 6; ++i) {
        rig.world.Frame();
        deepest = std::max(deepest, dip.Offset());
    }
    EXPECT_NEAR(deepest, 0.2f, 0.05f);
    EXPECT_GT(dip.Offset(), 0.1f);
    // Twice the duration, give or take the step that summed time in floats adds.
    rig.world.RunFrames(7);
    EXPECT_FLOAT_EQ(dip.Offset(), 0.0f);
}

// --- field-of-view kick
// ----------------------------------------------------------------------------

enum class Kick { Up, Down };

struct KickCase {
    const char* what;
    float startFov;
    Kick kick;
    int frames;
    float fov;
    bool runningAfterStart;  // still running once started
};

class FovKick : public ::testing::TestWithParam<KickCase> {};

// Columns: case, field of view when the kick starts, kick, frames run, field of view then,
// whether the routine is still running right after it started. Rest 60, full kick 63 over 1 s
// with a straight curve.
INSTANTIATE_TEST_SUITE_P(
    Table, FovKick,
    ::testing::Values(KickCase{"up_from_rest", 60.0f, Kick::Up, 25, 61.5f, true},
                      KickCase{"up_resumes_halfway", 61.5f, Kick::Up, 25, 62.97f, true},
                      KickCase{"up_when_full_does_nothing", 63.0f, Kick::Up, 25, 63.0f, false},
                      KickCase{"down_resumes_halfway", 61.5f, Kick::Down, 26, 60.0f, true},
                      KickCase{"down_at_rest_only_sets_rest", 60.0f, Kick::Down, 0, 60.0f, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_P(FovKick, AKickResumesWhereTheViewStands) {
    const KickCase& c = GetParam();
    LookRig rig;
    auto* camera = rig.camera->AddComponent<engine::Camera>();
    camera->fieldOfView = 60.0f;
    KdFOVKick kick;
    kick.IncreaseCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(kick.Setup(camera));
    camera->fieldOfView = c.startFov;
    const engine::RoutineHandle handle =
        rig.host->StartCoroutine(c.kick == Kick::Up ? kick.FOVKickUp() : kick.FOVKickDown());
    EXPECT_EQ(handle.IsRunning(), c.runningAfterStart);
    rig.world.RunFrames(c.frames);
    EXPECT_NEAR(camera->fieldOfView, c.fov, 0.07f);
    EXPECT_FALSE(c.frames > 0 && c.kick == Kick::Down && handle.IsRunning());
}

TEST(KdFOVKickTest, SetupNamesWhatIsMissing) {
    LookRig rig;
    auto* camera = rig.camera->AddComponent<engine::Camera>();
    KdFOVKick kick;
    EXPECT_FALSE(kick.Setup(nullptr));
    EXPECT_TRUE(rig.world.Log().Contains(engine::LogLevel::Error, KdFOVKick::kNoCameraMessage));
    EXPECT_FALSE(kick.Setup(camera));
    EXPECT_TRUE(rig.world.Log().Contains(engine::LogLevel::Error, KdFOVKick::kNoCurveMessage));
    kick.IncreaseCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    camera->fieldOfView = 55.0f;
    EXPECT_TRUE(kick.Setup(camera));
    EXPECT_FLOAT_EQ(kick.originalFov, 55.0f);
}

}  // namespace
}  // namespace Korvex::testing
