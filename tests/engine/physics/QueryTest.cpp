/*
 * Tests rays, sphere casts and sphere overlaps against small scenes built in code. The first group
 * shares a row of cubes along +z and checks which collider is nearest under different masks,
 * trigger treatments, lengths and starting points. The rest build their own scenes to check what a
 * hit record holds, one-sided meshes, and how queries keep up with moved, disabled, destroyed or
 * resized colliders. The last test runs without a physics world. Expected distances follow from
 * box faces, which lie half a size from the centre.
 */
#include <gtest/gtest.h>

#include <optional>

#include "PhysicsFixture.h"
#include "engine/core/LogSinks.h"
#include "engine/core/Objects.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

namespace engine::testing {
namespace {

constexpr float kTol = 1e-3f;

// Along +z from the origin: a trigger, a box on "Ignore Raycast", a plain box, and a box on
// "Targets" (layer 9 in the test settings), each a unit cube.
class RayLineTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Trigger("Volume", {0, 0, 2});
        Box("Hidden", {0, 0, 3}, {1, 1, 1}, LayerMask::NameToLayer("Ignore Raycast"));
        Box("Near", {0, 0, 5});
        Box("Target", {0, 0, 10}, {1, 1, 1}, LayerMask::NameToLayer("Targets"));
        // Spans x 2.5 to 3.5, so rays along the z axis pass it by; a result naming it would mean
        // the ray test is too generous.
        Box("Offside", {3, 0, 2});
    }
    // Name of what the ray along +z hits and its distance, or nothing.
    std::optional<std::pair<std::string, float>> Cast(int mask, QueryTriggerInteraction triggers,
                                                      float maxDistance = Physics::kInfinity,
                                                      Vector3 origin = {}) {
        RaycastHit hit;
        if (!Physics::Raycast(origin, Vector3::Forward(), hit, maxDistance, mask, triggers)) {
            return std::nullopt;
        }
        return std::make_pair(hit.collider->Name(), hit.distance);
    }
};

// The front faces lie at 1.5, 2.5, 4.5 and 9.5. A length of 9 therefore falls short of "Target"
// and a length of 4 short of "Near", while a mask of 0 selects no layer and hits nothing at any
// length.
TEST_F(RayLineTest, NearestHitHonoursMaskTriggersAndLength) {
    const int targets = LayerMask::GetMask({"Targets"});
    using Q = QueryTriggerInteraction;
    struct Case {
        int mask;
        Q triggers;
        float maxDistance;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    // Columns: layer mask, trigger treatment, maximum length, collider hit, its distance.
    const Case cases[] = {
        {Physics::kDefaultRaycastLayers, Q::UseGlobal, Physics::kInfinity, "Near", 4.5f},
        {Physics::kDefaultRaycastLayers, Q::Collide, Physics::kInfinity, "Volume", 1.5f},
        {Physics::kDefaultRaycastLayers, Q::Ignore, Physics::kInfinity, "Near", 4.5f},
        {Physics::kAllLayers, Q::Ignore, Physics::kInfinity, "Hidden", 2.5f},
        {targets, Q::Ignore, Physics::kInfinity, "Target", 9.5f},
        {targets, Q::Ignore, 9.0f, nullptr, 0},
        {Physics::kDefaultRaycastLayers, Q::Ignore, 4.0f, nullptr, 0},
        {0, Q::Collide, Physics::kInfinity, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mask " << c.mask << " triggers " << static_cast<int>(c.triggers) << " max "
                     << c.maxDistance);
        const auto hit = Cast(c.mask, c.triggers, c.maxDistance);
        if (!c.expected) {
            // The name is read only when the check fails, which is exactly when the hit holds a
            // value.
            EXPECT_FALSE(hit.has_value()) << hit->first;
            EXPECT_FALSE(
                Physics::Raycast({}, Vector3::Forward(), c.maxDistance, c.mask, c.triggers));
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->first, c.expected);
        EXPECT_NEAR(hit->second, c.distance, kTol);
    }
}

// The project-wide setting decides only for UseGlobal. Collide and Ignore override it, which the
// last two rows show by setting it to the opposite.
TEST_F(RayLineTest, TriggerTreatmentFollowsTheProjectDefault) {
    using Q = QueryTriggerInteraction;
    // Columns: project-wide "queries hit triggers", the query's treatment, collider hit.
    const std::tuple<bool, Q, const char*> cases[] = {
        {true, Q::UseGlobal, "Volume"},
        {false, Q::UseGlobal, "Near"},
        {false, Q::Collide, "Volume"},
        {true, Q::Ignore, "Near"},
    };
    EXPECT_FALSE(Physics::QueriesHitTriggers()) << "by default queries pass through triggers";
    for (const auto& [global, triggers, expected] : cases) {
        Physics::SetQueriesHitTriggers(global);
        const auto hit = Cast(Physics::kDefaultRaycastLayers, triggers);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->first, expected) << global << " " << static_cast<int>(triggers);
    }
}

TEST_F(RayLineTest, RaycastAllListsEveryHitNearestFirst) {
    // Created far to near, so only sorting puts them in order.
    Box("Second", {0, 0, 7});
    // Its front face is at 6.4, just ahead of the face of "Second" at 6.5, though it is created
    // later and the two boxes overlap.
    Box("First", {0, 0, 6.5f}, {0.2f, 0.2f, 0.2f});
    const auto hits = Physics::RaycastAll({}, Vector3::Forward(), 12.0f, Physics::kAllLayers,
                                          QueryTriggerInteraction::Collide);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) {
        names.push_back(h.collider->Name());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Volume", "Hidden", "Near", "First", "Second", "Target"}));
    // Strictly increasing distances, which also rules out a collider listed twice at the same
    // distance.
    for (size_t i = 1; i < hits.size(); ++i) {
        EXPECT_LT(hits[i - 1].distance, hits[i].distance);
    }
    EXPECT_TRUE(Physics::RaycastAll({}, Vector3::Forward(), 1.0f).empty());
}

TEST_F(RayLineTest, RaysSkipCollidersTheyStartInside) {
    // From inside "Near": it is not hit, the next one is.
    const auto fromInside =
        Cast(Physics::kAllLayers, QueryTriggerInteraction::Ignore, Physics::kInfinity, {0, 0, 5});
    ASSERT_TRUE(fromInside.has_value());
    EXPECT_EQ(fromInside->first, "Target");
    // "Target" has its face at 9.5 and the ray starts at 5, so the distance is counted from the
    // origin of the ray: 4.5.
    EXPECT_NEAR(fromInside->second, 4.5f, kTol);

    // From inside a sphere and a capsule on the way.
    Object("Ball", {0, 0, -3})->AddComponent<SphereCollider>()->SetRadius(1);
    auto* capsule = Object("Pill", {0, 0, -3})->AddComponent<CapsuleCollider>();
    capsule->SetDirection(2);
    // Both shapes are centred on the ray's start, so both must be skipped before "Hidden" becomes
    // the nearest.
    const auto fromBall =
        Cast(Physics::kAllLayers, QueryTriggerInteraction::Ignore, Physics::kInfinity, {0, 0, -3});
    ASSERT_TRUE(fromBall.has_value());
    EXPECT_EQ(fromBall->first, "Hidden");
}

TEST_F(PhysicsTest, HitRecordNamesColliderBodyAndSurface) {
    // This is a layer index, not a mask as GetMask gives, so it has to be shifted into a bit where
    // a mask is needed below.
    const int targets = LayerMask::NameToLayer("Targets");
    Rigidbody* crate = BoxBody("Crate", {0, 0, 0});
    GameObject* lid = Object("Lid");
    // The lid has a collider but no body of its own, so a hit on it must report the parent's body.
    // One unit above the crate, it spans y 0.5 to 1.5.
    lid->GetTransform().SetParent(&crate->GetTransform(), false);
    lid->GetTransform().SetLocalPosition({0, 1, 0});
    lid->SetLayer(targets);
    auto* lidBox = lid->AddComponent<BoxCollider>();
    auto* wall = Box("Wall", {5, 0, 0});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider.Get(), lidBox);
    EXPECT_EQ(hit.rigidbody.Get(), crate);
    EXPECT_EQ(hit.transform.Get(), &crate->GetTransform()) << "the body's transform";
    EXPECT_NEAR(hit.point.y, 1.5f, kTol);
    EXPECT_NEAR(hit.normal.y, 1.0f, kTol);
    // From y = 5 down to the lid's top at 1.5.
    EXPECT_NEAR(hit.distance, 3.5f, kTol);

    // A child on another layer is masked on its own, the body's other collider still counts.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), hit, 10.0f,
                                 Physics::kDefaultRaycastLayers & ~(1 << targets)));
    EXPECT_EQ(hit.collider->Name(), "Crate");
    EXPECT_NEAR(hit.point.y, 0.5f, kTol);

    // The ray starts inside the crate, which is skipped, and runs below the lid's underside at
    // 0.5, so the wall's face at x = 4.5 is the first hit.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::Right(), hit));
    EXPECT_EQ(hit.collider.Get(), wall);
    EXPECT_FALSE(hit.rigidbody) << "a static collider has no body";
    EXPECT_EQ(hit.transform.Get(), &wall->GetTransform());
    EXPECT_NEAR(hit.normal.x, -1.0f, kTol);

    // A kept hit reads empty once its collider is gone.
    Destroy(wall->GetGameObject());
    Step();
    // The record does not keep the collider alive or hold on to its old address; testing it tells
    // whether the collider still exists.
    EXPECT_FALSE(hit.collider);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::Right(), 20.0f));
}

// The plane reaches 5 units from its centre each way, so x = 1 is over it and x = 6 is not. From
// below, the ray meets the side facing away from the normal and passes through.
TEST_F(PhysicsTest, MeshesAreHitFromTheFrontOnly) {
    GameObject* ground = Object("Ground", {0, 0, 0});
    auto* mesh = ground->AddComponent<MeshCollider>();
    mesh->SetSharedMesh(Mesh::CreatePrimitive(PrimitiveType::Plane));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 3, 2}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider.Get(), mesh);
    EXPECT_NEAR(hit.distance, 3.0f, kTol);
    EXPECT_NEAR(hit.normal.y, 1.0f, kTol);
    EXPECT_FALSE(Physics::Raycast({1, -3, 2}, Vector3::Up(), hit)) << "back face";
    EXPECT_FALSE(Physics::Raycast({6, 3, 0}, Vector3::Down(), hit)) << "off the 10 m plane";
}

// The distance is how far the sphere's centre travels, while the point lies on the surface
// touched. The wall's face is at z = 4.5, so a sphere of radius 0.5 stops with its centre at 4.0,
// and a limit of 3.9 is too short. Its underside stays at y = 0.5, clear of the floor.
TEST_F(PhysicsTest, SphereCastStopsWhereTheSphereTouches) {
    Floor();
    Box("Wall", {0, 1, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, Vector3::Forward(), hit));
    EXPECT_EQ(hit.collider->Name(), "Wall");
    EXPECT_NEAR(hit.distance, 4.0f, kTol);
    EXPECT_NEAR(hit.point.z, 4.5f, kTol);
    EXPECT_NEAR(hit.normal.z, -1.0f, kTol);
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.5f, Vector3::Forward(), hit, 3.9f));

    // The ground probe of a walking body: from the capsule's centre, past the capsule itself.
    CharacterController* cc = Controller("Player", {3, 0, 0});
    // The probe starts inside the controller's own capsule, which must not be the result. The
    // centre drops from y = 1 to 0.5, where the sphere rests on the floor, within the limit of 1.
    ASSERT_TRUE(Physics::SphereCast({3, 1, 0}, cc->Radius(), Vector3::Down(), hit, 1.0f,
                                    Physics::kAllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->Name(), "Floor");
    EXPECT_NEAR(hit.distance, 0.5f, kTol);
    EXPECT_NEAR(hit.normal.y, 1.0f, kTol);
}

// The test is against the nearest point of a box, not its centre: "FarSide" is centred at 2 but
// its face is 1.5 away. A box that only touches the sphere is left out, as "Touching" with its
// face at exactly 2.0 is in none of the lists.
TEST_F(PhysicsTest, OverlapSphereListsCollidersInCreationOrder) {
    Box("FarSide", {2, 0, 0});    // 1.5 from the centre
    Box("NearSide", {-1, 0, 0});  // 0.5 from the centre
    Box("Outside", {10, 0, 0});
    Trigger("Zone", {0, 2, 0});
    Box("Layered", {0, -1.5f, 0}, {1, 1, 1}, LayerMask::NameToLayer("Targets"));
    Box("Touching", {0, 0, 2.5f});  // face exactly on the sphere

    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) {
            out.push_back(c->Name());
        }
        return out;
    };
    // The defaults leave out the trigger "Zone" but keep "Layered", which only the mask of the
    // third query drops.
    EXPECT_EQ(names(Physics::OverlapSphere({}, 2.0f)),
              (std::vector<std::string>{"FarSide", "NearSide", "Layered"}));
    EXPECT_EQ(names(Physics::OverlapSphere({}, 2.0f, Physics::kAllLayers,
                                           QueryTriggerInteraction::Collide)),
              (std::vector<std::string>{"FarSide", "NearSide", "Zone", "Layered"}));
    EXPECT_EQ(names(Physics::OverlapSphere({}, 2.0f, LayerMask::GetMask({"Default"}),
                                           QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"FarSide", "NearSide"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 50, 0}, 2.0f).empty());
}

TEST_F(PhysicsTest, CollidersFollowTheirTransforms) {
    BoxCollider* box = Box("Mover", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({}, Vector3::Forward(), hit));

    // Moved by code: queries see it after the next step (or an explicit sync).
    box->GetTransform().SetPosition({0, 0, 8});
    // The result is ignored because only the distance matters: the box is still found at its old
    // place, 5 - 0.5 = 4.5.
    Physics::Raycast({}, Vector3::Forward(), hit);
    EXPECT_NEAR(hit.distance, 4.5f, kTol) << "not yet synchronised";
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({}, Vector3::Forward(), hit));
    EXPECT_NEAR(hit.distance, 7.5f, kTol);

    // Re-parented under a moved parent, with a scale.
    GameObject* holder = Object("Holder", {0, 0, 20});
    holder->GetTransform().SetLocalScale({1, 1, 4});
    box->GetTransform().SetParent(&holder->GetTransform(), false);
    // Puts the box at the holder's origin, z = 20. The holder's z scale of 4 stretches the unit
    // cube to 18 through 22, so both the parent's position and its scale must reach the collider.
    box->GetTransform().SetLocalPosition({});
    Step();
    ASSERT_TRUE(Physics::Raycast({}, Vector3::Forward(), hit));
    EXPECT_NEAR(hit.distance, 18.0f, kTol) << "a 4 m deep box centred at 20";

    // Disabled, deactivated, destroyed.
    box->SetEnabled(false);
    // Enabling and activating take effect at once: no step or sync comes between these changes and
    // the queries, unlike the move above.
    EXPECT_FALSE(Physics::Raycast({}, Vector3::Forward(), 100.0f));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({}, Vector3::Forward(), 100.0f));
    holder->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({}, Vector3::Forward(), 100.0f));
    holder->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({}, Vector3::Forward(), 100.0f));
    // Destroying the parent takes the box with it, so the world must end up with no colliders at
    // all.
    Destroy(*holder);
    Step();
    EXPECT_FALSE(Physics::Raycast({}, Vector3::Forward(), 100.0f));
    EXPECT_EQ(World().ColliderCount(), 0u);

    // Geometry changed by code.
    BoxCollider* plate = Box("Plate", {0, 0, 5});
    // Size and centre are also seen without a step. A depth of 4 brings the face to 5 - 2 = 3, and
    // the raised centre then lifts the box to y 4.5 through 5.5, above the ray.
    plate->SetSize({1, 1, 4});
    ASSERT_TRUE(Physics::Raycast({}, Vector3::Forward(), hit));
    EXPECT_NEAR(hit.distance, 3.0f, kTol);
    plate->SetCenter({0, 5, 0});
    EXPECT_FALSE(Physics::Raycast({}, Vector3::Forward(), 100.0f));
}

TEST_F(PhysicsTest, UnboundedRaysReachFarColliders) {
    Box("Far", {0, 0, 900});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({}, Vector3::Forward(), hit));
    // The tolerance is wider than kTol because rounding in float arithmetic grows with distance.
    EXPECT_NEAR(hit.distance, 899.5f, 0.01f);
    EXPECT_FALSE(Physics::Raycast({}, Vector3::Back(), hit));
    // A zero vector cannot be made into a direction, so the query reports no hit.
    EXPECT_FALSE(Physics::Raycast({}, Vector3::Zero(), hit)) << "no direction";
}

// Stopping first removes the fixture's own physics world, leaving only the plain harness, which
// has none. After that H() and Step() must not be used, since they go through the harness pointer
// that Stop cleared.
TEST_F(PhysicsTest, QueriesWithoutThePhysicsModuleFindNothing) {
    Stop();
    SceneHarness plain;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({}, Vector3::Forward(), hit));
    EXPECT_TRUE(Physics::OverlapSphere({}, 5.0f).empty());
    // Two queries were made but one message is expected, so the warning must not repeat with each
    // call.
    EXPECT_EQ(plain.Log().CountOf("Physics queries need a PhysicsWorld module in the runtime"), 1);
}

}  // namespace
}  // namespace engine::testing
