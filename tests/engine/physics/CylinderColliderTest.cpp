/*
 * Checks the cylinder collider from three sides: its shape, by casting rays at it; its behaviour,
 * by dropping it next to a capsule of the same size; and its content fields, by loading one good
 * and one broken template. The first two build their objects in code on the shared physics
 * fixture, while the content test sets up a harness of its own over the test content folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "PhysicsFixture.h"
#include "engine/core/LogSinks.h"
#include "engine/core/Objects.h"
#include "engine/core/Prefab.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::testing {
namespace {

// Bullet meets round convex shapes to within millimetres.
constexpr float kTol = 1e-2f;

// Gives -1 for a miss within 50 m. A hit distance is never negative, so the sign alone tells the
// two apart.
float DistanceAlong(Vector3 from, Vector3 direction) {
    RaycastHit hit;
    return Physics::Raycast(from, direction, hit, 50.0f) ? hit.distance : -1.0f;
}

// The radius and height are left at their defaults, and each expected distance follows from them.
// Off centre by z = 0.3 the round side is met at x = -√(0.5² - 0.3²) = -0.4, so after 5 - 0.4 =
// 4.6 m; a box would be met after 4.5. Doubling the x scale makes the radius 1 in z too, hence 5 -
// 1 = 4, and a y scale of 3 puts the cap at y = 3, hence 5 - 3 = 2.
TEST_F(PhysicsTest, ACylinderHasFlatCapsAndARoundSide) {
    struct Case {
        int direction;
        Vector3 scale;
        Vector3 from;
        Vector3 towards;
        float distance;  // -1: missed
    };
    // A cylinder of radius 0.5 and height 2 at the origin. Columns: its axis, its object's
    // scale, a ray's start and direction, the distance to what the ray hits.
    const Case cases[] = {
        {1, {1, 1, 1}, {0, 5, 0}, Vector3::Down(), 4.0f},        // onto the top cap
        {1, {1, 1, 1}, {0.45f, 5, 0}, Vector3::Down(), 4.0f},    // the cap is flat to its rim
        {1, {1, 1, 1}, {-5, 0, 0}, Vector3::Right(), 4.5f},      // onto the side
        {1, {1, 1, 1}, {-5, 0.8f, 0}, Vector3::Right(), 4.5f},   // the side is straight
        {1, {1, 1, 1}, {-5, 0, 0.3f}, Vector3::Right(), 4.6f},   // and round
        {1, {1, 1, 1}, {-5, 1.1f, 0}, Vector3::Right(), -1.0f},  // above it
        {0, {1, 1, 1}, {-5, 0, 0}, Vector3::Right(), 4.0f},      // lying along x
        {2, {1, 1, 1}, {0, 0, -5}, Vector3::Forward(), 4.0f},    // along z
        {1, {2, 1, 1}, {-5, 0, 0}, Vector3::Right(), 4.0f},      // caps widened by x
        {1, {2, 1, 1}, {0, 0, -5}, Vector3::Forward(), 4.0f},    // ... and z alike
        {1, {1, 3, 1}, {0, 5, 0}, Vector3::Down(), 2.0f},        // axis stretched by y
    };
    for (const Case& c : cases) {
        GameObject* go = Object("Can");
        go->GetTransform().SetLocalScale(c.scale);
        auto* can = go->AddComponent<CylinderCollider>();
        can->SetDirection(c.direction);
        // Lets the physics world take in the new can with its scale and axis before the ray is
        // cast.
        Step();
        const float d = DistanceAlong(c.from, c.towards);
        if (c.distance < 0) {
            EXPECT_LT(d, 0.0f) << "axis " << c.direction << " from " << c.from.x << " " << c.from.y;
        } else {
            EXPECT_NEAR(d, c.distance, kTol)
                << "axis " << c.direction << " from " << c.from.x << " " << c.from.y;
        }
        // All the cans stand at the origin, so one left behind could take the next case's ray.
        Destroy(*go);
    }
}

// Tilted by 4°, the bottle's centre of mass is still above its base: it would tip only beyond
// atan(0.04 / 0.15), about 15°. The capsule has no flat base, and its centre of mass lies above
// the centre of its round end, so a slight tilt is enough to bring it down.
TEST_F(PhysicsTest, ABottleStandsOnItsBaseWhereACapsuleTopples) {
    Floor();
    // Each a little tilted as it lands.
    auto drop = [&](const std::string& name, float x, bool cylinder) {
        // The centre starts at 0.2 m and the lower half is 0.15 m long, so each falls about 5 cm.
        // They stand 2 m apart and can't touch.
        GameObject* go = Object(name, {x, 0.2f, 0});
        go->GetTransform().SetRotation(Quaternion::Euler(0, 0, 4));
        if (cylinder) {
            auto* glass = go->AddComponent<CylinderCollider>();
            glass->SetRadius(0.04f);
            glass->SetHeight(0.3f);
        } else {
            auto* glass = go->AddComponent<CapsuleCollider>();
            glass->SetRadius(0.04f);
            glass->SetHeight(0.3f);
        }
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(0.5f);
        return body;
    };
    Rigidbody* bottle = drop("Bottle", 0, true);
    Rigidbody* pill = drop("Pill", 2, false);
    H().RunSeconds(3.0);
    // Half the height, 0.3 / 2. Lying down, either shape would have its centre near its radius,
    // 0.04, which is why the capsule is checked against 0.1.
    EXPECT_NEAR(bottle->GetTransform().Position().y, 0.15f, 0.01f) << "standing on its base";
    EXPECT_GT(Vector3::Dot(bottle->GetTransform().Up(), Vector3::Up()), 0.99f);
    EXPECT_LT(pill->GetTransform().Position().y, 0.1f) << "the capsule lies down";
}

TEST(CylinderContentTest, ATemplateSetsEveryCylinderFieldAndBadValuesAreRefused) {
    RegisterPhysicsTypes(TypeRegistry::Get());
    HarnessOptions options;
    options.contentDir = SR_PHYSICS_TEST_CONTENT_DIR;
    options.setup = [](Runtime& rt) {
        rt.AddModule(std::make_unique<PhysicsWorld>(rt));
    };
    SceneHarness h(std::move(options));

    auto prefab = Resources::Load<Prefab>("Templates/Bottle");
    ASSERT_TRUE(prefab);
    GameObject* bottle = Instantiate(*prefab, {1, 0, 0}, Quaternion::Identity());
    auto* glass = bottle->GetComponent<CylinderCollider>();
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->Center(), Vector3(0, 0.15f, 0));
    EXPECT_FLOAT_EQ(glass->Radius(), 0.05f);
    EXPECT_FLOAT_EQ(glass->Height(), 0.3f);
    EXPECT_EQ(glass->Direction(), 2);
    EXPECT_TRUE(glass->IsTrigger());
    ASSERT_TRUE(glass->SharedMaterial());
    EXPECT_EQ(glass->SharedMaterial()->Name(), "Wood");
    // The bottle's middle is at (1, 0.15, 0), and along z it reaches 0.15 m, past the sphere's
    // centre at 0.14. Standing upright it would reach only its radius of 0.05 in z, short of the
    // sphere, which begins at 0.12. The glass is a trigger, so the query has to ask for triggers.
    EXPECT_TRUE(Physics::CheckSphere({1, 0.15f, 0.14f}, 0.02f, LayerMask::GetMask({"Targets"}),
                                     QueryTriggerInteraction::Collide))
        << "lying along z, 0.3 m long";

    std::vector<ContentError> errors;
    EXPECT_FALSE(
        h.Rt().GetResources().Load("Templates/BrokenBottle", AssetType::Of<Prefab>(), errors));
    std::string all;
    for (const ContentError& e : errors) {
        all += e.ToString() + "\n";
    }
    // Columns: the place in the file, the problem named there.
    const std::pair<const char*, const char*> expected[] = {
        {"/root/components/0/radius", "must not be negative, found -0.05"},
        {"/root/components/0/height", "expected a number"},
        {"/root/components/0/direction", "must be an axis (0 x, 1 y, 2 z), found 3"},
    };
    // File, place and problem must all match in one and the same error. Further errors don't fail
    // the test.
    for (const auto& [where, problem] : expected) {
        bool named = false;
        for (const ContentError& e : errors) {
            named = named || (e.file.find("BrokenBottle.json") != std::string::npos &&
                              e.where == where && e.problem.find(problem) != std::string::npos);
        }
        EXPECT_TRUE(named) << where << ": " << problem << "\n" << all;
    }
}

}  // namespace
}  // namespace engine::testing
