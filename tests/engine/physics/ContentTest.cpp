/*
 * Checks that physics described in content files reaches the running engine: the fields of
 * colliders, bodies and character controllers, and the settings of the physics world. The fixture
 * builds a harness over the test content folder; its tests load a scene or template, read the
 * components back, then run the simulation to see the values act. Broken input takes the other
 * path: the loader fills a list of errors, which the tests search for file, place and problem. The
 * last two tests read no content and work from settings made in code.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/LogSinks.h"
#include "engine/core/Objects.h"
#include "engine/core/Prefab.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::testing {
namespace {

class PhysicsContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before the harness exists, so the physics components are known by the time a
        // test loads content that uses them.
        RegisterPhysicsTypes(TypeRegistry::Get());
        HarnessOptions options;
        options.contentDir = SR_PHYSICS_TEST_CONTENT_DIR;
        options.frameSeconds = 0.02;
        // The harness is given the physics world through this callback, so each test has a world
        // before it loads its scene or template.
        options.setup = [](Runtime& rt) {
            rt.AddModule(std::make_unique<PhysicsWorld>(rt));
        };
        h = std::make_unique<SceneHarness>(std::move(options));
    }
    std::unique_ptr<SceneHarness> h;
};

TEST_F(PhysicsContentTest, SceneSetsEveryPhysicsField) {
    ASSERT_TRUE(h->LoadScene(0));
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -5, 0)) << "from the settings file";
    EXPECT_TRUE(Physics::QueriesHitTriggers()) << "from the settings file, not the default";

    GameObject* crate = GameObject::Find("Crate");
    ASSERT_NE(crate, nullptr);
    auto* box = crate->GetComponent<BoxCollider>();
    auto* body = crate->GetComponent<Rigidbody>();
    // Asserted, not expected: both pointers are dereferenced below, and a null one would crash the
    // test instead of failing it.
    ASSERT_TRUE(box && body);
    EXPECT_EQ(box->Size(), Vector3(1, 2, 1));
    EXPECT_EQ(box->Center(), Vector3(0, 1, 0));
    ASSERT_TRUE(box->SharedMaterial());
    EXPECT_EQ(box->SharedMaterial()->Name(), "Wood") << "named after its file";
    EXPECT_FLOAT_EQ(box->SharedMaterial()->friction, 0.4f);
    EXPECT_EQ(box->SharedMaterial()->bounceCombine, PhysicMaterialCombine::Maximum);
    EXPECT_FLOAT_EQ(body->Mass(), 3.0f);
    EXPECT_FLOAT_EQ(body->Drag(), 0.5f);
    EXPECT_FLOAT_EQ(body->AngularDrag(), 0.2f);
    EXPECT_EQ(body->Constraints(),
              RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    EXPECT_EQ(body->GetCollisionDetectionMode(), CollisionDetectionMode::Continuous);

    // The handle is a child with a collider but its body is the crate's: a collider below a
    // Rigidbody belongs to that body.
    auto* handle =
        crate->GetTransform().Find("Handle")->GetGameObject().GetComponent<CapsuleCollider>();
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->IsTrigger());
    EXPECT_EQ(handle->Direction(), 0);
    EXPECT_EQ(handle->AttachedRigidbody(), body);

    auto* player = GameObject::Find("Player")->GetComponent<CharacterController>();
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->Radius(), 0.4f);
    EXPECT_FLOAT_EQ(player->Height(), 1.8f);
    EXPECT_FLOAT_EQ(player->SlopeLimit(), 30.0f);
    EXPECT_FLOAT_EQ(player->StepOffset(), 0.2f);
    EXPECT_FLOAT_EQ(player->SkinWidth(), 0.05f);

    // The ground took its filter's mesh; the crate stands on it and rests there.
    ASSERT_TRUE(GameObject::Find("Ground")->GetComponent<MeshCollider>()->SharedMesh());
    // The box is 2 m high and centred 1 m above the crate's origin, so its bottom is at the origin
    // (1 - 2/2 = 0). Resting on ground at y = 0 therefore leaves the crate itself at y = 0.
    h->RunSeconds(2.0);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.0f, 0.02f);
    RaycastHit hit;
    // Straight down onto the crate at x = 2. Its top is at 0 + 1 + 2/2 = 2 m, so both the size and
    // the centre from the file must have reached the simulation.
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider.Get(), box);
    EXPECT_NEAR(hit.point.y, 2.0f, 0.02f);
    EXPECT_EQ(player->Move({0, -1, 0}), CollisionFlags::Below);
}

// Two copies bring two bodies and four colliders, two for each copy. A push on one must leave the
// other to fall on its own.
TEST_F(PhysicsContentTest, TemplateCopiesAreSeparateBodies) {
    auto prefab = Resources::Load<Prefab>("Templates/Crate");
    ASSERT_TRUE(prefab);
    GameObject* a = Instantiate(*prefab, {0, 5, 0}, Quaternion::Identity());
    GameObject* b = Instantiate(*prefab, {10, 5, 0}, Quaternion::Identity());
    EXPECT_EQ(PhysicsWorld::Current()->BodyCount(), 2u);
    EXPECT_EQ(PhysicsWorld::Current()->ColliderCount(), 4u);
    // VelocityChange leaves the mass of 3 out of it: the copy starts upwards at 20 m/s and gains
    // at most about 4 m in the ten frames of 0.02 s, while the other only falls.
    a->GetComponent<Rigidbody>()->AddForce({0, 20, 0}, ForceMode::VelocityChange);
    h->RunFrames(10);
    EXPECT_GT(a->GetTransform().Position().y, 5.0f);
    EXPECT_LT(b->GetTransform().Position().y, 5.0f);
    EXPECT_FLOAT_EQ(b->GetComponent<Rigidbody>()->Mass(), 3.0f) << "fields came along";
}

TEST_F(PhysicsContentTest, BadFieldsAreReportedWithFileAndPlace) {
    std::vector<ContentError> errors;
    auto broken = h->Rt().GetResources().Load("Templates/Broken", AssetType::Of<Prefab>(), errors);
    EXPECT_FALSE(broken);
    std::string all;
    // Joined into one text so that the checks don't depend on the order of the errors, and a
    // failure prints the whole list.
    for (const ContentError& e : errors) {
        all += e.ToString() + "\n";
    }
    EXPECT_NE(all.find("Broken.json"), std::string::npos) << all;
    EXPECT_NE(all.find("/root/components/0/size"), std::string::npos) << all;
    EXPECT_NE(all.find("/root/components/1/constraints/0"), std::string::npos) << all;
    EXPECT_NE(all.find("'FreezeEverything' is not a member of RigidbodyConstraints"),
              std::string::npos)
        << all;
}

// Of the five entries three are wrong: a gravity that is no vector, a flag that is neither true
// nor false, and an unknown name under "physics.". The homepage lies outside that prefix and is
// passed over without an error.
TEST(PhysicsSettingsTest, BadValuesAreReportedAndLeaveTheDefaults) {
    ProjectSettings project;
    project.values = {{"physics.gravity", "down"},
                      {"physics.queriesHitTriggers", "maybe"},
                      {"physics.autoSyncTransforms", "true"},
                      {"physics.speed", "3"},
                      {"homepage", "https://example.org"}};
    std::vector<ContentError> errors;
    const PhysicsSettings s =
        PhysicsSettings::FromProject(project, "content/settings.json", errors);
    EXPECT_EQ(s.gravity, Vector3(0, -9.81f, 0));
    EXPECT_FALSE(s.queriesHitTriggers);
    EXPECT_TRUE(s.autoSyncTransforms) << "good values still apply";
    ASSERT_EQ(errors.size(), 3u);
    for (const ContentError& e : errors) {
        EXPECT_EQ(e.file, "content/settings.json");
    }
    // Checking by index relies on the errors coming in this order, which is the order of the
    // entries above and of their sorted keys alike.
    EXPECT_EQ(errors[0].where, "/values/physics.gravity");
    EXPECT_NE(errors[0].problem.find("three numbers"), std::string::npos);
    EXPECT_EQ(errors[1].where, "/values/physics.queriesHitTriggers");
    EXPECT_EQ(errors[2].where, "/values/physics.speed");
    EXPECT_NE(errors[2].problem.find("unknown physics setting 'speed'"), std::string::npos);

    // Extra blanks around and between the numbers are accepted, and so is an exponent: 3e1 is 30.
    project.values = {{"physics.gravity", " 1.5  -2 3e1 "}};
    // The three errors from above must go first, or the check for an empty list would fail on
    // them.
    errors.clear();
    EXPECT_EQ(PhysicsSettings::FromProject(project, "f", errors).gravity, Vector3(1.5f, -2, 30));
    EXPECT_TRUE(errors.empty());
    project.values = {{"physics.gravity", "1 2 3 4"}};
    PhysicsSettings::FromProject(project, "f", errors);
    EXPECT_EQ(errors.size(), 1u) << "a fourth number";
}

// No step runs between the move and the ray, so only the automatic sync can bring the new position
// to the query. The near face is then at 9 - 0.5 = 8.5 m; the old position would give 4.5.
TEST_F(PhysicsTest, AutoSyncLetsQueriesSeeMovesAtOnce) {
    PhysicsSettings settings;
    settings.autoSyncTransforms = true;
    Start(settings);
    BoxCollider* box = Box("Box", {0, 0, 5});
    box->GetTransform().SetPosition({0, 0, 9});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({}, Vector3::Forward(), hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
}

}  // namespace
}  // namespace engine::testing
