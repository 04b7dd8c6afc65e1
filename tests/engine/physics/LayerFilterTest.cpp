#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"

namespace engine::testing {
namespace {

constexpr int kPlayer = 8;
constexpr int kTargets = 9;

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) {
        out.push_back(h.collider->Name());
    }
    return out;
}

std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (const Collider* c : colliders) {
        out.push_back(c->Name());
    }
    return out;
}

// Along +z from z = -5, in creation order: a wall and a glass pane (a trigger) on layer 0, an
// enemy body of two colliders on layer 8, a body mixing layers (its root on 8, a part on 9 and
// a trigger on 9), and a target on 9. Layer 2 holds nothing.
class LayerFilterTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Box("Wall", {0, 0, 4});
        Trigger("Glass", {0, 0, 2});

        GameObject* enemy = Object("Enemy", {0, 0, 6});
        enemy->SetLayer(kPlayer);
        enemy->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
        Part(*enemy, "EnemyHead", {0, 0, 0.8f}, kPlayer, false);
        enemy->AddComponent<Rigidbody>()->SetIsKinematic(true);

        GameObject* mixed = Object("Mixed", {0, 0, 9});
        mixed->SetLayer(kPlayer);
        mixed->AddComponent<BoxCollider>();
        Part(*mixed, "MixedTarget", {0, 0, 1.5f}, kTargets, false);
        Part(*mixed, "Ward", {0, 0, 3}, kTargets, true);
        mixed->AddComponent<Rigidbody>()->SetIsKinematic(true);

        GameObject* target = Object("Target", {0, 0, 13});
        target->SetLayer(kTargets);
        target->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
        Step();
    }

    void Part(GameObject& body, const std::string& name, Vector3 at, int layer, bool trigger) {
        GameObject* go = Object(name);
        go->SetLayer(layer);
        go->GetTransform().SetParent(&body.GetTransform(), false);
        go->GetTransform().SetLocalPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({0.5f, 0.5f, 0.5f});
        box->SetIsTrigger(trigger);
    }

    uint64_t NarrowPhase() { return World().Counters().narrowPhaseColliders; }
};

TEST_F(LayerFilterTest, QueriesMeetOnlyTheCollidersTheirMaskAndTriggerTreatmentAccept) {
    using Q = QueryTriggerInteraction;
    using Names_ = std::vector<std::string>;
    const int all = Physics::kAllLayers;
    const int player = 1 << kPlayer;
    const int targets = 1 << kTargets;
    struct Case {
        int mask;
        Q triggers;
        Names_ alongTheRay;  // nearest first; OverlapSphere finds the same in creation order
    };
    // Columns: layer mask, trigger treatment, every collider the ray along +z passes.
    const Case cases[] = {
        {all,
         Q::Collide,
         {"Glass", "Wall", "Enemy", "EnemyHead", "Mixed", "MixedTarget", "Ward", "Target"}},
        {all, Q::Ignore, {"Wall", "Enemy", "EnemyHead", "Mixed", "MixedTarget", "Target"}},
        {player, Q::Ignore, {"Enemy", "EnemyHead", "Mixed"}},
        {player, Q::Collide, {"Enemy", "EnemyHead", "Mixed"}},
        {targets, Q::Ignore, {"MixedTarget", "Target"}},
        {targets, Q::Collide, {"MixedTarget", "Ward", "Target"}},
        {1 | targets, Q::Ignore, {"Wall", "MixedTarget", "Target"}},
        {1, Q::Collide, {"Glass", "Wall"}},
        {1, Q::Ignore, {"Wall"}},
        {~player, Q::Ignore, {"Wall", "MixedTarget", "Target"}},
        {1 << 2, Q::Collide, {}},
        {0, Q::Collide, {}},
    };
    const std::vector<std::string> creationOrder = {"Wall",  "Glass",       "Enemy", "EnemyHead",
                                                    "Mixed", "MixedTarget", "Ward",  "Target"};
    const Vector3 from{0, 0, -5};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mask " << c.mask << " triggers " << static_cast<int>(c.triggers));
        // Every collider the narrow phase sees is one the query accepts, and it finds it.
        uint64_t before = NarrowPhase();
        const auto hits = Physics::RaycastAll(from, Vector3::Forward(), 30.0f, c.mask, c.triggers);
        EXPECT_EQ(Names(hits), c.alongTheRay);
        EXPECT_EQ(NarrowPhase() - before, c.alongTheRay.size());

        Names_ expectedOverlap;
        for (const std::string& name : creationOrder) {
            if (std::find(c.alongTheRay.begin(), c.alongTheRay.end(), name) !=
                c.alongTheRay.end()) {
                expectedOverlap.push_back(name);
            }
        }
        before = NarrowPhase();
        EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 6}, 12.0f, c.mask, c.triggers)),
                  expectedOverlap);
        EXPECT_EQ(NarrowPhase() - before, c.alongTheRay.size());

        RaycastHit hit;
        const bool rayHit =
            Physics::Raycast(from, Vector3::Forward(), hit, 30.0f, c.mask, c.triggers);
        const bool sphereHit =
            Physics::SphereCast(from, 0.1f, Vector3::Forward(), hit, 30.0f, c.mask, c.triggers);
        ASSERT_EQ(rayHit, !c.alongTheRay.empty());
        ASSERT_EQ(sphereHit, !c.alongTheRay.empty());
        if (sphereHit) {
            EXPECT_EQ(hit.collider->Name(), c.alongTheRay.front());
        }
    }
}

TEST_F(LayerFilterTest, ACollidersNewLayerHoldsForTheVeryNextQuery) {
    const int targets = 1 << kTargets;
    GameObject* head = GameObject::Find("EnemyHead");
    // Columns: layer of the enemy's head, what a targets-only ray along +z hits first.
    const std::pair<int, const char*> cases[] = {{kTargets, "EnemyHead"},
                                                 {0, "MixedTarget"},
                                                 {kTargets, "EnemyHead"},
                                                 {kPlayer, "MixedTarget"}};
    for (const auto& [layer, first] : cases) {
        head->SetLayer(layer);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vector3::Forward(), hit, 30.0f, targets));
        EXPECT_EQ(hit.collider->Name(), first) << "head on layer " << layer;
        EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 6}, 1.5f, targets)).size(),
                  layer == kTargets ? 1u : 0u);
    }
    // A standalone collider too.
    GameObject::Find("Wall")->SetLayer(kTargets);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vector3::Forward(), hit, 30.0f, targets));
    EXPECT_EQ(hit.collider->Name(), "Wall");
}

TEST_F(PhysicsTest, ARayGrazingPastALargeBoxMissesItWhicheverLayersItAsksFor) {
    // Past the edge of a 60 m floor by a few centimetres: Bullet's ray test against so large a
    // box can report a hit out there, and only the box kept for the floor in the broadphase
    // keeps the ray from being tested against it.
    Box("Ground", {0, -0.5f, 0}, {60, 1, 60});
    Box("Elsewhere", {0, 5, 40}, {1, 1, 1}, 3);
    const Vector3 from{-15.8753157f, 1.38224399f, -22.8891945f};
    const Vector3 along{0.583452761f, -0.152311265f, -0.797736883f};
    // Columns: the layer mask (every layer, or some: walked through the layer trees).
    for (const int mask : {Physics::kAllLayers, ~(1 << 3), 1}) {
        EXPECT_FALSE(Physics::Raycast(from, along, 33.2754898f, mask)) << "mask " << mask;
        EXPECT_TRUE(Physics::RaycastAll(from, along, 33.2754898f, mask).empty()) << "mask " << mask;
    }
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), 10.0f, 1)) << "the floor is there";
}

TEST_F(PhysicsTest, ACharacterSweepNeverTestsWhatHangsBelowTheCharacter) {
    CharacterController* player = Controller("Player", {0, 0, 0});
    GameObject* gun = Object("Gun");
    gun->GetTransform().SetParent(&player->GetTransform(), false);
    gun->GetTransform().SetLocalPosition({0.3f, 1.4f, 0.4f});
    gun->AddComponent<BoxCollider>()->SetSize({0.1f, 0.1f, 0.6f});
    gun->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Step();
    const uint64_t before = World().Counters().narrowPhaseColliders;
    EXPECT_EQ(player->Move({0.5f, 0, 0.5f}), CollisionFlags::None);
    EXPECT_EQ(World().Counters().narrowPhaseColliders, before)
        << "nothing but its own gun is near it";
    Box("Crate", {0, 1, 1.2f});
    player->Move({0, 0, 0.5f});
    EXPECT_GT(World().Counters().narrowPhaseColliders, before);
}

}  // namespace
}  // namespace engine::testing
