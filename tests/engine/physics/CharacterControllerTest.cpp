#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/LogSinks.h"
#include "engine/core/Objects.h"
#include "engine/math/Mathf.h"

namespace engine::testing {
namespace {

constexpr float kSkin = 0.08f;
constexpr float kTol = 0.01f;

// A character on a floor (top at y = 0), settled so it rests a skin width above it.
class ControllerTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Floor();
        cc = Controller("Player", {0, 0.5f, 0});
        log = cc->GetGameObject().AddComponent<PhysicsRecorder>();
        cc->Move({0, -1, 0});
        log->lines.clear();
        log->controllerHits.clear();
    }
    Vector3 Feet() const { return cc->GetTransform().Position(); }
    // Walks along `step` (with a little gravity) `count` times.
    CollisionFlags Walk(Vector3 step, int count) {
        CollisionFlags flags = CollisionFlags::None;
        for (int i = 0; i < count; ++i) {
            flags = cc->Move(step + Vector3{0, -0.05f, 0});
        }
        return flags;
    }
    // A static box whose top face is a ramp rising along +x from (x0, 0) at `degrees`.
    GameObject* Ramp(float degrees, float x0) {
        const float a = degrees * Mathf::kDeg2Rad;
        const Vector3 along{std::cos(a), std::sin(a), 0};
        const Vector3 up{-std::sin(a), std::cos(a), 0};
        BoxCollider* ramp = Box("Ramp", Vector3{x0, 0, 0} + along * 4.0f - up * 0.5f, {8, 1, 10});
        ramp->GetTransform().SetRotation(Quaternion::Euler(0, 0, degrees));
        return &ramp->GetGameObject();
    }

    CharacterController* cc = nullptr;
    PhysicsRecorder* log = nullptr;
};

TEST_F(ControllerTest, RestsOnTheFloorASkinWidthAbove) {
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(Feet().y, kSkin, kTol);
    EXPECT_EQ(cc->Move({0, -0.1f, 0}), CollisionFlags::Below);
    EXPECT_NEAR(Feet().y, kSkin, kTol) << "does not sink";
    EXPECT_EQ(cc->Move({0, 0.5f, 0}), CollisionFlags::None);
    EXPECT_FALSE(cc->IsGrounded());
    EXPECT_NEAR(Feet().y, kSkin + 0.5f, kTol);

    // Placed by code, it moves from where it was put.
    cc->GetTransform().SetPosition({3, 2, 3});
    EXPECT_EQ(cc->Move({0, -5, 0}), CollisionFlags::Below);
    EXPECT_NEAR(Feet().x, 3.0f, 1e-4f);
    EXPECT_NEAR(Feet().y, kSkin, kTol);
}

TEST_F(ControllerTest, StopsAtAWallAndSlidesAlongIt) {
    Box("Wall", {3, 2, 0}, {1, 4, 10});  // face at x = 2.5
    const CollisionFlags flags = cc->Move({5, -0.01f, 0});
    EXPECT_TRUE(HasAny(flags, CollisionFlags::Sides));
    EXPECT_TRUE(HasAny(flags, CollisionFlags::Below));
    EXPECT_NEAR(Feet().x, 2.5f - 0.5f - kSkin, kTol);

    // Into the wall at 45°: the part along the wall is kept.
    const Vector3 before = Feet();
    EXPECT_TRUE(HasAny(cc->Move({1, -0.01f, 1}), CollisionFlags::Sides));
    EXPECT_NEAR(Feet().x, before.x, kTol);
    EXPECT_NEAR(Feet().z, before.z + 1.0f, kTol);

    ASSERT_EQ(log->controllerHits.size(), 4u) << "the wall and the floor, once each move";
    const ControllerColliderHit& hit = log->controllerHits[0];
    EXPECT_EQ(hit.collider->Name(), "Wall");
    EXPECT_EQ(hit.controller, cc);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.x, 2.5f, kTol);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.moveDirection.x, 1.0f, 1e-3f);
    // The path so far: up by the step offset (it was walking), then across to the wall.
    EXPECT_NEAR(hit.moveLength, cc->StepOffset() + 2.5f - 0.5f - kSkin, 0.01f);
    EXPECT_EQ(log->controllerHits[1].collider->Name(), "Floor");
}

TEST_F(ControllerTest, FallsWhenTheCallerAppliesGravity) {
    cc->GetTransform().SetPosition({30, 10, 0});  // beyond the floor
    float vy = 0.0f;
    for (int i = 0; i < 50; ++i) {
        vy -= 9.81f * 0.02f;
        EXPECT_EQ(cc->Move({0, vy * 0.02f, 0}), CollisionFlags::None);
    }
    EXPECT_FALSE(cc->IsGrounded());
    // Σ g·i·Δt² for i = 1..50.
    EXPECT_NEAR(Feet().y, 10.0f - 9.81f * 0.0004f * 1275.0f, 1e-3f);

    cc->GetTransform().SetPosition({0, 3, 0});
    for (int i = 0; i < 100 && !cc->IsGrounded(); ++i) {
        vy -= 9.81f * 0.02f;
        cc->Move({0, vy * 0.02f, 0});
    }
    EXPECT_TRUE(cc->IsGrounded()) << "lands on the floor";
    EXPECT_NEAR(Feet().y, kSkin, kTol);
}

TEST_F(ControllerTest, ClimbsStepsUpToTheStepOffsetOnly) {
    // Columns: height of a step 2 m ahead, whether walking 4 m takes the controller onto it.
    const std::pair<float, bool> cases[] = {
        {0.1f, true}, {0.25f, true}, {0.29f, true}, {0.35f, false}, {1.0f, false}};
    ASSERT_FLOAT_EQ(cc->StepOffset(), 0.3f);
    for (const auto& [height, climbs] : cases) {
        SCOPED_TRACE(height);
        BoxCollider* step = Box("Step", {4, height / 2, 0}, {4, height, 10});
        cc->GetTransform().SetPosition({0, kSkin, 0});
        cc->Move({0, -0.1f, 0});
        const CollisionFlags last = Walk({0.1f, 0, 0}, 40);
        if (climbs) {
            EXPECT_GT(Feet().x, 3.9f);
            EXPECT_NEAR(Feet().y, height + kSkin, kTol);
            EXPECT_FALSE(HasAny(last, CollisionFlags::Sides));
        } else {
            // Against the face, or against the edge with the round of the capsule.
            EXPECT_GT(Feet().x, 2.0f - 0.5f - kSkin - kTol);
            EXPECT_LT(Feet().x, 1.5f);
            EXPECT_NEAR(Feet().y, kSkin, kTol);
            EXPECT_TRUE(HasAny(last, CollisionFlags::Sides));
        }
        step->GetGameObject().SetActive(false);
    }
}

TEST_F(ControllerTest, WalksUpGentleSlopesButNotSteepOnes) {
    // Columns: slope in degrees, whether walking 4 m towards it climbs it (limit 45°).
    const std::pair<float, bool> cases[] = {
        {20.0f, true}, {40.0f, true}, {50.0f, false}, {70.0f, false}};
    ASSERT_FLOAT_EQ(cc->SlopeLimit(), 45.0f);
    for (const auto& [degrees, climbs] : cases) {
        SCOPED_TRACE(degrees);
        GameObject* ramp = Ramp(degrees, 1.0f);
        Step();
        cc->GetTransform().SetPosition({0, kSkin, 0});
        cc->Move({0, -0.1f, 0});
        Walk({0.1f, 0, 0}, 40);
        if (climbs) {
            EXPECT_GT(Feet().x, 3.0f);
            EXPECT_GT(Feet().y, (Feet().x - 1.0f) * std::tan(degrees * Mathf::kDeg2Rad) - 0.6f);
        } else {
            EXPECT_LT(Feet().x, 1.0f);
            EXPECT_LT(Feet().y, 0.3f) << "stays off the slope";
        }
        Destroy(*ramp);
        Step();
    }
}

TEST_F(ControllerTest, ReportsTheCeilingAbove) {
    Box("Ceiling", {0, 3, 0}, {10, 1, 10});  // underside at y = 2.5
    const CollisionFlags flags = cc->Move({0, 1, 0});
    EXPECT_EQ(flags, CollisionFlags::Above);
    EXPECT_NEAR(Feet().y + 2.0f, 2.5f - kSkin, kTol) << "head a skin width below";
    EXPECT_FALSE(cc->IsGrounded());
    EXPECT_EQ(log->controllerHits.size(), 1u);
}

// Under a ceiling lower than the step lift reaches but higher than the head, the body fits and
// walks on: a lifted move blocked overhead is tried unlifted.
TEST_F(ControllerTest, WalksUnderACeilingThatLeavesRoomForTheBodyButNotTheStepLift) {
    // Columns: room between the head and the ceiling's underside (the lift is 0.3).
    for (const float room : {0.02f, 0.1f, 0.2f, 0.28f}) {
        SCOPED_TRACE(room);
        const float underside = kSkin + 2.0f + kSkin + room;
        BoxCollider* ceiling = Box("Ceiling", {3, underside + 0.5f, 0}, {4, 1, 10});
        cc->GetTransform().SetPosition({0, kSkin, 0});
        cc->Move({0, -0.1f, 0});
        Walk({0.1f, 0, 0}, 60);
        EXPECT_GT(Feet().x, 5.9f) << "walked under it";
        EXPECT_NEAR(Feet().y, kSkin, kTol);
        ceiling->GetGameObject().SetActive(false);
    }
}

TEST_F(ControllerTest, NeverPushesBodiesItWalksInto) {
    Rigidbody* crate = BoxBody("Crate", {2, 0.5f, 0}, true);
    Step(20);
    const Vector3 rest = crate->GetTransform().Position();
    for (int i = 0; i < 30; ++i) {
        Walk({0.1f, 0, 0}, 1);
        Step();
    }
    EXPECT_NEAR(Feet().x, 1.5f - 0.5f - kSkin, kTol);
    EXPECT_NEAR(crate->GetTransform().Position().x, rest.x, 1e-3f);
    EXPECT_NEAR(crate->Velocity().Magnitude(), 0.0f, 1e-3f);
    bool reported = false;
    for (const ControllerColliderHit& h : log->controllerHits) {
        reported = reported || (h.collider->Name() == "Crate" && h.rigidbody == crate);
    }
    EXPECT_TRUE(reported) << "code is told, and may push";
}

TEST_F(ControllerTest, BodiesLandOnTheController) {
    Rigidbody* crate = BoxBody("Crate", {0, 4, 0}, true);
    Step(100);
    EXPECT_NEAR(crate->GetTransform().Position().y, kSkin + 2.0f + 0.5f, 0.05f);
}

TEST_F(ControllerTest, VelocityIsTheLastMoveOverTheFrameTime) {
    Step();  // the frame delta is now 0.02 s
    cc->Move({0.1f, -0.01f, 0.05f});
    EXPECT_NEAR(cc->Velocity().x, 5.0f, 1e-3f);
    EXPECT_NEAR(cc->Velocity().y, 0.0f, 1e-3f) << "the floor stopped the fall";
    EXPECT_NEAR(cc->Velocity().z, 2.5f, 1e-3f);

    EXPECT_EQ(cc->Move({0.0005f, 0, 0}), CollisionFlags::None) << "below the minimum move";
    EXPECT_EQ(cc->Velocity(), Vector3::Zero());
}

TEST_F(ControllerTest, ADisabledControllerRefusesToMove) {
    cc->SetEnabled(false);
    const Vector3 before = Feet();
    EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(Feet(), before);
    EXPECT_EQ(H().Log().CountOf("CharacterController.Move called on inactive controller"), 1);
    cc->SetEnabled(true);
    cc->Move({1, -0.1f, 0});
    EXPECT_NEAR(Feet().x, before.x + 1.0f, 1e-4f);
}

TEST_F(ControllerTest, IsPushedOutOfWhatMovesIntoIt) {
    BoxCollider* door = Box("Door", {3, 1, 0}, {1, 2, 4});
    door->GetTransform().SetPosition({0.6f, 1, 0});  // overlaps the capsule by 0.4 m
    Step();
    cc->Move({0, -0.01f, 0});
    EXPECT_LE(Feet().x, 0.1f - 0.5f + 1e-3f) << "out of the door's near face";
}

}  // namespace
}  // namespace engine::testing
