#include <gtest/gtest.h>

#include "AITestSupport.h"
#include "engine/animation/Animator.h"
#include "game/ai/AIAnimatorHandler.h"

namespace Korvex::AI::testing {
namespace {

using engine::Vector3;

// An enemy facing +z whose agent does not turn it, with the test controller ("Speed",
// "Direction") and the animator handler.
class AIAnimatorHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        enemy = &range.Enemy();
        engine::GameObject& go = enemy->GetGameObject();
        animator = go.AddComponent<engine::Animator>();
        animator->SetRuntimeAnimatorController("Controllers/Enemy");
        handler = go.AddComponent<AIAnimatorHandler>();
        enemy->Start();  // finds the handler
        enemy->Agent()->SetUpdateRotation(false);
        range.Frame();
    }

    EnemyRange range;
    AIBehaviour* enemy = nullptr;
    engine::Animator* animator = nullptr;
    AIAnimatorHandler* handler = nullptr;
};

TEST_F(AIAnimatorHandlerTest, TheObjectFollowsTheAgentAndDriftToTheRightIsAPositiveDirection) {
    EXPECT_FALSE(enemy->Agent()->UpdatePosition()) << "the handler moves the object";
    const Vector3 start = enemy->GetTransform().Position();
    enemy->Agent()->SetDestination(start + Vector3{15, 0, 0});
    range.RunFrames(60);
    EXPECT_GT(handler->Direction(), 1.0f);
    EXPECT_NEAR(handler->Speed(), 0.0f, 0.3f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Direction"), handler->Direction());
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), handler->Speed());
    EXPECT_EQ(enemy->GetTransform().Position(), enemy->Agent()->NextPosition());
    EXPECT_GT(enemy->GetTransform().Position().x, start.x + 2.0f);
    EXPECT_NEAR(enemy->GetTransform().EulerAngles().y, 0.0f, 1e-3f);

    // Columns: where it walks (forward, then left), the sign of Speed, the sign of Direction.
    enemy->Agent()->SetDestination(enemy->GetTransform().Position() + Vector3{0, 0, 15});
    range.RunFrames(60);
    EXPECT_GT(handler->Speed(), 1.0f);
    EXPECT_NEAR(handler->Direction(), 0.0f, 0.3f);
    enemy->Agent()->SetDestination(enemy->GetTransform().Position() + Vector3{-15, 0, 0});
    range.RunFrames(60);
    EXPECT_LT(handler->Direction(), -1.0f);
}

TEST_F(AIAnimatorHandlerTest, StandingStillTheParametersDecayWithATimeConstantOfAbout015s) {
    enemy->Agent()->SetDestination(enemy->GetTransform().Position() + Vector3{0, 0, 20});
    range.RunFrames(60);
    ASSERT_GT(handler->Speed(), 1.0f);
    // (The behaviour lets the agent move while it sees nobody, so the path is dropped instead.)
    enemy->Agent()->ResetPath();
    ASSERT_TRUE(range.Game().Scene().RunUntil(
        [&] { return enemy->Agent()->Velocity().Magnitude() < 1e-4f; }, 300));
    range.Frame();
    // With the agent still, each 1/60 s frame keeps 1 - (1/60)/0.15 of the value.
    const float keep = 1.0f - (1.0f / 60.0f) / 0.15f;
    for (int i = 0; i < 5; ++i) {
        const float before = handler->Speed();
        range.Frame();
        EXPECT_NEAR(handler->Speed(), before * keep, 1e-3f + before * 1e-3f);
    }
    range.RunSeconds(1.5);
    EXPECT_NEAR(handler->Speed(), 0.0f, 1e-3f);
    EXPECT_NEAR(handler->Direction(), 0.0f, 1e-3f);
}

TEST_F(AIAnimatorHandlerTest, TheHeadKeepsTheLastTargetAfterLosingIt) {
    TestHealth& target = range.Target(enemy->GetTransform().Position() + Vector3{0, 0.5f, 15});
    enemy->FieldOfView()->VisibleTargets({engine::Ref<engine::Transform>(&target.GetTransform())});
    range.Frame();
    handler->OnAnimatorIK(0);
    EXPECT_EQ(handler->InverseKinematics().LookTarget(), &target.GetTransform());

    enemy->FieldOfView()->VisibleTargets({});
    range.Frame();
    ASSERT_EQ(enemy->Target(), nullptr);
    handler->OnAnimatorIK(0);
    EXPECT_EQ(handler->InverseKinematics().LookTarget(), &target.GetTransform());
}

}  // namespace
}  // namespace Korvex::AI::testing
