#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

namespace engine::testing {
namespace {

constexpr float kTol = 1e-3f;

// A row of 50 static boxes along +x that nothing moves, and the box under test, "Probe", at
// z = 5 on a holder object; rays along +z from the origin find the probe.
class ChangeTrackingTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        for (int i = 0; i < 50; ++i) {
            Box("Still" + std::to_string(i), {10.0f + 2.0f * static_cast<float>(i), 0, 0});
        }
        holder = Object("Holder", {0, 0, 5});
        GameObject* probeObject = Object("Probe");
        probeObject->GetTransform().SetParent(&holder->GetTransform(), false);
        probe = probeObject->AddComponent<BoxCollider>();
        Step();
    }
    uint64_t Synced() { return World().Counters().collidersSynced; }
    // Distance to what a ray along +z hits on `mask`, or -1.
    float Distance(int mask = Physics::kDefaultRaycastLayers) {
        RaycastHit hit;
        return Physics::Raycast({}, Vector3::Forward(), hit, 100.0f, mask) ? hit.distance : -1.0f;
    }

    GameObject* holder = nullptr;
    BoxCollider* probe = nullptr;
};

TEST_F(ChangeTrackingTest, CollidersThatDidNotMoveAreNotReadAgain) {
    const uint64_t before = Synced();
    Step(20);
    EXPECT_EQ(Synced(), before) << "51 static colliders, none moved";
    EXPECT_NEAR(Distance(), 4.5f, kTol);

    // Moving one reads that one only, once per step however often it moved.
    probe->GetTransform().SetLocalPosition({0, 0, 1});
    probe->GetTransform().SetLocalPosition({0, 0, 2});
    Step();
    EXPECT_EQ(Synced(), before + 1);
    EXPECT_NEAR(Distance(), 6.5f, kTol);
    Step(5);
    EXPECT_EQ(Synced(), before + 1) << "still again";
}

TEST_F(ChangeTrackingTest, EveryKindOfChangeIsSeenByTheNextStep) {
    const int targets = LayerMask::GetMask({"Targets"});
    const int usual = Physics::kDefaultRaycastLayers;
    struct Case {
        const char* what;
        std::function<void()> change;
        float distance;  // along +z to the probe after the next step; -1: not hit
        int mask;
        uint64_t reads;  // colliders read again in that step
    };
    // Columns: the change, the distance a ray then finds on the mask, colliders read again.
    const Case cases[] = {
        {"moved by its transform",
         [&] {
             probe->GetTransform().SetLocalPosition({0, 0, 1});
         },
         5.5f, usual, 1},
        {"moved by its parent",
         [&] {
             holder->GetTransform().Translate({0, 0, 2});
         },
         7.5f, usual, 1},
        {"turned by its parent",
         [&] {
             holder->GetTransform().SetPosition({0, 0, 1});
             holder->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
         },
         -1.0f, usual, 1},
        {"turned back", [&] { holder->GetTransform().SetRotation(Quaternion::Identity()); }, 1.5f,
         usual, 1},
        {"scaled by its parent",
         [&] {
             holder->GetTransform().SetLocalScale({1, 1, 2});
         },
         2.0f, usual, 1},
        {"unscaled and moved",
         [&] {
             holder->GetTransform().SetLocalScale({1, 1, 1});
             holder->GetTransform().SetPosition({0, 0, 5});
         },
         5.5f, usual, 1},
        {"disabled", [&] { probe->SetEnabled(false); }, -1.0f, usual, 0},
        {"moved while disabled, re-enabled",
         [&] {
             holder->GetTransform().SetPosition({0, 0, 8});
             probe->SetEnabled(true);
         },
         8.5f, usual, 0},
        {"re-layered", [&] { probe->GetGameObject().SetLayer(LayerMask::NameToLayer("Targets")); },
         8.5f, targets, 0},
        {"resized",
         [&] {
             probe->SetSize({1, 1, 3});
         },
         7.5f, targets, 0},
        {"re-parented, keeping its local place",
         [&] { probe->GetTransform().SetParent(nullptr, false); }, -1.0f, targets, 1},
    };
    for (const Case& c : cases) {
        const uint64_t before = Synced();
        c.change();
        Step();
        if (c.distance < 0) {
            EXPECT_LT(Distance(c.mask), 0.0f) << c.what;
        } else {
            EXPECT_NEAR(Distance(c.mask), c.distance, kTol) << c.what;
        }
        EXPECT_EQ(Synced() - before, c.reads) << c.what;
    }
}

TEST_F(ChangeTrackingTest, QueriesSeeMovesAtOnceWithAutomaticSync) {
    World().SetAutoSyncTransforms(true);
    const uint64_t before = Synced();
    EXPECT_NEAR(Distance(), 4.5f, kTol);
    EXPECT_EQ(Synced(), before) << "nothing to read";
    holder->GetTransform().SetPosition({0, 0, 9});
    EXPECT_NEAR(Distance(), 8.5f, kTol) << "no step in between";
    EXPECT_EQ(Synced(), before + 1);
    EXPECT_NEAR(Distance(), 8.5f, kTol);
    EXPECT_EQ(Synced(), before + 1);
}

TEST_F(PhysicsTest, MovingAColliderWakesOnlyTheBodiesNearIt) {
    Floor();
    Rigidbody* near = BoxBody("Near", {0, 0.5f, 0}, true);
    Rigidbody* far = BoxBody("Far", {6, 0.5f, 0}, true);
    BoxCollider* pusher = Box("Pusher", {0, 0.5f, 3});
    H().RunSeconds(3.0);
    ASSERT_TRUE(near->IsSleeping());
    ASSERT_TRUE(far->IsSleeping());
    pusher->GetTransform().SetPosition({0, 0.5f, 1.0f});
    Step();
    EXPECT_FALSE(near->IsSleeping()) << "the pusher's new place touches it";
    EXPECT_TRUE(far->IsSleeping());
}

// Keeps the relative velocity of its object's last contact that went on.
class StayRecorder final : public Component {
public:
    void OnCollisionStay(const Collision& c) override { relativeVelocity = c.relativeVelocity; }
    Vector3 relativeVelocity;
};

TEST_F(PhysicsTest, AKinematicBodyThatStopsHasNoVelocityInTheNextStep) {
    Rigidbody* platform = BoxBody("Platform", {0, -0.5f, 0});
    platform->GetGameObject().GetComponent<BoxCollider>()->SetSize({6, 1, 6});
    platform->SetIsKinematic(true);
    Rigidbody* crate = BoxBody("Crate", {0, 0.5f, 0}, true);
    auto* stay = crate->GetGameObject().AddComponent<StayRecorder>();
    Step(20);
    // One step's move of 0.1 m, then still again: only that step's contact sees it moving.
    platform->MovePosition({0.1f, -0.5f, 0});
    Step();
    EXPECT_GT(std::fabs(stay->relativeVelocity.x), 1.0f) << "5 m/s under the crate";
    Step();
    EXPECT_LT(std::fabs(stay->relativeVelocity.x), 1.0f) << "not read again, yet stopped";
    EXPECT_FLOAT_EQ(platform->GetTransform().Position().x, 0.1f);
}

}  // namespace
}  // namespace engine::testing
