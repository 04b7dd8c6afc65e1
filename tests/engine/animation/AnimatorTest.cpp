/*
 * Checks the Animator component as game code meets it: parameters, frame callbacks, controller
 * swaps, root motion, bone lookup and copies. Each test spawns a Walker, acts on its Animator and
 * in most cases lets harness frames advance it. The outcome shows in the current state's info, in
 * the bones and marker or in the object's transform, while two small components record what the
 * callbacks deliver. Expected times count 60 frames as a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimationFixture.h"
#include "engine/core/Objects.h"

namespace engine::testing {
namespace {

// Notes the order of its steps within frames.
class StepRecorder : public Component {
public:
    // Grows until a test clears it, so a test empties it just before the frame it wants to
    // compare.
    std::vector<std::string> steps;
    void Update() override { steps.push_back("update"); }
    void OnAnimatorMove() override { steps.push_back("move"); }
    void OnAnimatorIK(int layer) override { steps.push_back("ik" + std::to_string(layer)); }
    void LateUpdate() override { steps.push_back("late"); }
};

// Takes over root motion and adds up what the animator offered.
class RootMotionTaker : public Component {
public:
    int calls = 0;
    float offered = 0.0f;
    void OnAnimatorMove() override {
        ++calls;
        // Adds up step lengths and never moves the object, so the sum is the path length and the
        // transform stays put.
        offered += GetComponent<Animator>()->DeltaPosition().Magnitude();
    }
};

using AnimatorTest = AnimationFixture;

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndAMissingNameWarnsOncePerName) {
    GameObject* go = Walker();
    auto* a = go->GetComponent<Animator>();
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.25f);
    EXPECT_TRUE(a->GetBool("Crouch"));
    EXPECT_EQ(a->GetInteger("Shots"), 3);

    a->SetFloat("Nope", 1.0f);
    a->SetFloat("Nope", 2.0f);
    // The two sets and this get share the one warning counted below; the get falls back to 0.
    EXPECT_EQ(a->GetFloat("Nope"), 0.0f);
    EXPECT_EQ(h->Log().CountOf("Parameter 'Nope' does not exist."), 1);
    a->SetBool("Other", true);
    EXPECT_FALSE(a->GetBool("Other"));
    EXPECT_EQ(h->Log().CountOf("Parameter 'Other' does not exist."), 1);

    a->SetInteger("Speed", 7);
    a->SetInteger("Speed", 8);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.25f) << "the wrong kind changes nothing";
    EXPECT_EQ(h->Log().CountOf("Parameter 'Speed' is a Float parameter, not a Int."), 1);
    // One each for Nope, Other and the mismatched Speed, however many calls repeated them.
    EXPECT_EQ(h->Log().CountOf(LogLevel::Warning), 3);
}

TEST_F(AnimatorTest, ATriggerReadsSetUntilItsTransitionConsumesIt) {
    GameObject* go = Walker();
    auto* a = go->GetComponent<Animator>();
    a->SetTrigger("Jump");
    // GetBool also reads triggers. Reading does not clear the trigger; the transition taken in the
    // next frame does.
    EXPECT_TRUE(a->GetBool("Jump"));
    h->Frame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Swing"));
    EXPECT_FALSE(a->GetBool("Jump"));
}

TEST_F(AnimatorTest, CallbacksRunAfterTheFrameStepsAndBeforeTheLateSteps) {
    GameObject* go = Walker();
    auto* rec = go->AddComponent<StepRecorder>();
    h->Frame();
    // The first frame's steps are dropped, so the list holds one ordinary frame.
    rec->steps.clear();
    h->Frame();
    EXPECT_EQ(rec->steps, (std::vector<std::string>{"update", "move", "ik0", "late"}));

    go->GetComponent<Animator>()->SetEnabled(false);
    rec->steps.clear();
    h->Frame();
    EXPECT_EQ(rec->steps, (std::vector<std::string>{"update", "late"}))
        << "a disabled animator calls nothing";
}

TEST_F(AnimatorTest, ADisabledAnimatorHoldsItsPose) {
    GameObject* go = Walker();
    auto* a = go->GetComponent<Animator>();
    a->SetRuntimeAnimatorController(Resources::Load<AnimatorController>("Controllers/Swing"));
    h->RunSeconds(0.25);
    const Quaternion spine = Bone(go, "Hips/Spine").LocalRotation();
    const Vector3 marker = Bone(go, "Marker").LocalScale();
    ASSERT_GT(marker.y, 1.2f) << "the swing is under way";

    a->SetEnabled(false);
    h->RunSeconds(0.5);
    EXPECT_EQ(Bone(go, "Hips/Spine").LocalRotation(), spine);
    EXPECT_EQ(Bone(go, "Marker").LocalScale(), marker);

    a->SetEnabled(true);
    h->Frame();
    // One frame into a fresh start the scale is near 1; going on from the held pose, above 1.2,
    // would fail here.
    EXPECT_LT(Bone(go, "Marker").LocalScale().y, 1.1f) << "enabled again, it starts over";
}

TEST_F(AnimatorTest, AControllerSwappedByPathTakesOverAndABadPathLeavesNone) {
    GameObject* go = Walker();
    auto* a = go->GetComponent<Animator>();
    h->Frame();
    EXPECT_EQ(Marker(go), 0.0f);

    EXPECT_TRUE(a->SetRuntimeAnimatorController("Controllers/Run"));
    h->Frame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Run"));
    EXPECT_EQ(Marker(go), 2.0f);

    // Columns: content path, part of the error it logs.
    const std::pair<const char*, const char*> bad[] = {
        {"Controllers/Missing", "Controllers/Missing"},
        {"Animations/Mark1", "expected a AnimatorController"},
    };
    for (const auto& [path, error] : bad) {
        SCOPED_TRACE(path);
        // Clearing the log and installing Run again lets each row show its own error and start
        // from a working controller.
        h->Log().Clear();
        EXPECT_TRUE(a->SetRuntimeAnimatorController("Controllers/Run"));
        EXPECT_FALSE(a->SetRuntimeAnimatorController(path));
        EXPECT_EQ(a->RuntimeAnimatorController(), nullptr);
        EXPECT_TRUE(h->Log().Contains(LogLevel::Error, error));
        h->Frame();
        // The marker keeps the 2 that Run last wrote, since nothing writes over it.
        EXPECT_EQ(Marker(go), 2.0f) << "with no controller nothing is posed";
        EXPECT_EQ(a->GetFloat("Speed"), 0.0f);
    }
}

TEST_F(AnimatorTest, SettingTheControllerInUseEveryFrameDoesNotRestartIt) {
    GameObject* go = Walker();
    auto* a = go->GetComponent<Animator>();
    for (int i = 0; i < 30; ++i) {
        a->SetRuntimeAnimatorController("Controllers/Run");
        h->Frame();
    }
    // 30 frames of a one-second clip come to 0.5; a restart on each call would leave it near 0.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, RootMotionMovesTheObjectOnlyWhenSwitchedOnAndNotHandledElsewhere) {
    // Columns: applyRootMotion, a component handles OnAnimatorMove, expected distance moved.
    struct Case {
        bool apply;
        bool handler;
        float moved;
    };
    // One second of the clip: 1.5 m forward while turning 10 degrees (a chord of the arc).
    const Case cases[] = {
        {false, false, 0.0f}, {true, false, 1.4977f}, {true, true, 0.0f}, {false, true, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "apply " << c.apply << " handler " << c.handler);
        GameObject* go = Walker();
        auto* a = go->GetComponent<Animator>();
        a->SetRuntimeAnimatorController("Controllers/Run");
        a->applyRootMotion = c.apply;
        RootMotionTaker* taker = c.handler ? go->AddComponent<RootMotionTaker>() : nullptr;
        h->RunFrames(60);
        // The walker starts at the origin, so its distance from there is the distance moved.
        EXPECT_NEAR(go->GetTransform().Position().Magnitude(), c.moved, 2e-3f);
        // A tiny turn to the left may be reported as nearly 360 degrees; DeltaAngle brings 359.99
        // back to -0.01.
        const float yaw = Mathf::DeltaAngle(0.0f, go->GetTransform().EulerAngles().y);
        EXPECT_NEAR(yaw, c.apply && !c.handler ? 10.0f : 0.0f, 1e-2f);
        if (taker) {
            // The handler is called once a frame whether applyRootMotion is on or off, and its sum
            // follows the arc's 1.5 m rather than the shorter chord.
            EXPECT_EQ(taker->calls, 60);
            EXPECT_NEAR(taker->offered, 1.5f, 2e-3f) << "the handler is offered the motion";
        }
        // The rows share one runtime, so each removes its walker and runs a frame before the next
        // one spawns.
        Destroy(go);
        h->Frame();
    }
}

// Kept outside the test because the applier lambda captures nothing.
float g_routed = 0.0f;

TEST_F(AnimatorTest, AnInstalledApplierTakesTheRootMotionInsteadOfTheTransform) {
    GameObject* go = Walker();
    auto* a = go->GetComponent<Animator>();
    a->SetRuntimeAnimatorController("Controllers/Run");
    a->applyRootMotion = true;
    g_routed = 0.0f;
    Animator::SetRootMotionApplier(
        [](Animator& animator) { g_routed += animator.DeltaPosition().Magnitude(); });
    h->RunFrames(30);
    // The applier belongs to the class, not to one Animator, so it must be taken out again or it
    // would go on catching root motion in later tests.
    Animator::SetRootMotionApplier(nullptr);
    // 30 frames at 1.5 m/s give 0.75 m.
    EXPECT_NEAR(g_routed, 0.75f, 1e-3f);
    EXPECT_EQ(go->GetTransform().Position(), Vector3::Zero());
    h->RunFrames(30);
    EXPECT_GT(go->GetTransform().Position().Magnitude(), 0.7f) << "back to moving the transform";
}

TEST_F(AnimatorTest, HumanoidBonesComeFromTheSkeletonDescription) {
    GameObject* go = Walker();
    auto* a = go->GetComponent<Animator>();
    EXPECT_TRUE(a->IsHuman());
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftFoot),
              &Bone(go, "Hips/LeftUpLeg/LeftLeg/LeftFoot"));
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head), &Bone(go, "Hips/Spine/Head"));
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Chest), nullptr) << "not in this skeleton";

    // Bone lookup depends on the avatar: without one the foot is no longer found, though its
    // transform is still there.
    a->SetAvatar(nullptr);
    EXPECT_FALSE(a->IsHuman());
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftFoot), nullptr);
}

TEST_F(AnimatorTest, APlainCopyOfAnAnimatedObjectAnimatesOnItsOwn) {
    GameObject* go = Walker();
    go->GetComponent<Animator>()->SetRuntimeAnimatorController("Controllers/Run");
    h->Frame();
    GameObject* copy = Instantiate(*go);
    auto* b = copy->GetComponent<Animator>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->RuntimeAnimatorController(),
              go->GetComponent<Animator>()->RuntimeAnimatorController());
    h->RunFrames(15);
    EXPECT_EQ(Marker(copy), 2.0f);
    // 15 frames give 0.25 on the copy; had it taken over the original's extra frame, it would read
    // about 0.267.
    EXPECT_NEAR(b->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 1e-3f);
}

}  // namespace
}  // namespace engine::testing
