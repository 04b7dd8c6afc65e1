/*
 * Checks the parts of rendering that can be tested without a graphics context: materials,
 * primitive meshes, camera rays, the draw list of a frame, its grouping into batches and the
 * stored quality settings. The tests build their scene inside a SceneHarness, and those that look
 * at a drawn frame call Frame() first and then read what NullRenderer kept in LastFrame(). The
 * quality tests go another way: they write to the harness's key-value store, read back through
 * QualitySettings and count the warnings in the harness's log.
 */
#include <gtest/gtest.h>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Objects.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawBatches.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTypes.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// GoogleTest makes a new fixture object for each test, so each gets a harness of its own.
// CreatePrimitive and GameObject::Create take no world as an argument, yet what they make turns up
// in the harness's frames, so the harness has to exist before a test body runs.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { h = std::make_unique<SceneHarness>(); }
    std::unique_ptr<SceneHarness> h;
};

TEST_F(RenderTest, OwnMaterialIsACopyNamedAfterTheSharedOne) {
    auto shared = std::make_shared<Material>();
    shared->SetName("Steel");
    shared->color = Color::Grey();
    GameObject* a = CreatePrimitive(PrimitiveType::Cube, "A");
    GameObject* b = CreatePrimitive(PrimitiveType::Cube, "B");
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    // Both renderers hold the same pointer, so a colour written to the shared material through one
    // of them would show on the other.
    ra->sharedMaterial = rb->sharedMaterial = shared;

    // Asked before the first GetMaterial(), since that call is what makes the copy.
    EXPECT_FALSE(ra->HasOwnMaterial());
    Material* own = ra->GetMaterial();
    EXPECT_EQ(own->Name(), "Steel (Instance)");
    EXPECT_EQ(ra->GetMaterial(), own) << "made once";
    own->color = Color::Red();
    EXPECT_EQ(shared->color, Color::Grey()) << "the shared one is untouched";
    // DrawMaterial() chooses between the two: b never asked for a copy and still draws the shared
    // material, while a draws its own.
    EXPECT_EQ(rb->DrawMaterial(), shared.get());
    EXPECT_EQ(ra->DrawMaterial(), own);
    EXPECT_EQ(ra->sharedMaterial, shared);
}

TEST_F(RenderTest, PrimitivesHaveUnitySizesAndFaceOutwards) {
    // Columns: primitive, expected bounds size.
    const std::pair<PrimitiveType, Vector3> cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
        {PrimitiveType::Cylinder, {1, 2, 1}}, {PrimitiveType::Capsule, {1, 2, 1}},
        {PrimitiveType::Plane, {10, 0, 10}},  {PrimitiveType::Quad, {1, 1, 0}}};
    for (const auto& [type, size] : cases) {
        SCOPED_TRACE(Mesh::PrimitivePath(type));
        auto mesh = Mesh::CreatePrimitive(type);
        const Vector3 s = mesh->ComputeBounds().Size();
        EXPECT_NEAR(s.x, size.x, 1e-3f);
        EXPECT_NEAR(s.y, size.y, 1e-3f);
        EXPECT_NEAR(s.z, size.z, 1e-3f);
        // The loop reads corners i, i + 1 and i + 2, so a count that is no multiple of three would
        // run past the end of the indices.
        ASSERT_EQ(mesh->triangles.size() % 3, 0u);
        for (size_t i = 0; i < mesh->triangles.size(); i += 3) {
            const Vector3 a = mesh->vertices[mesh->triangles[i]];
            const Vector3 b = mesh->vertices[mesh->triangles[i + 1]];
            const Vector3 c = mesh->vertices[mesh->triangles[i + 2]];
            // The cross product of two edges points to the side given by the order of the corners.
            // A triangle wound the wrong way gives the opposite vector, and the dot product below
            // turns negative.
            const Vector3 face = Vector3::Cross(b - a, c - a);
            if (face.SqrMagnitude() < 1e-12f) {
                continue;  // a sliver at a pole
            }
            // Only the sign counts: on a rounded shape the normal at a corner leans away from the
            // flat face, but it must stay within 90 degrees of it.
            EXPECT_GT(Vector3::Dot(face, mesh->normals[mesh->triangles[i]]), 0.0f)
                << "triangle " << i / 3;
        }
    }
}

TEST_F(RenderTest, CameraRaysAndProjectionAgree) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    go->GetTransform().SetPosition({0, 1, -10});
    EXPECT_EQ(Camera::Main(), cam);

    // The centre of the screen looks straight ahead.
    const Ray centre = cam->ScreenPointToRay({Screen::Width() / 2.0f, Screen::Height() / 2.0f, 0});
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f);
    // Rays start on the near plane, not at the camera's own position.
    EXPECT_NEAR(centre.origin.z, -10.0f + cam->nearClipPlane, 1e-5f);

    // A point projects to a screen point whose ray passes through it.
    const Vector3 world{2, 3, 5};
    const Vector3 screen = cam->WorldToScreenPoint(world);
    // The z of a screen point is the depth in front of the camera: from z -10 to z 5 is 15.
    // ScreenPointToRay is then given the same point back.
    EXPECT_NEAR(screen.z, 15.0f, 1e-4f);
    const Ray ray = cam->ScreenPointToRay(screen);
    const Vector3 toPoint = (world - ray.origin).Normalized();
    EXPECT_NEAR(Vector3::Dot(toPoint, ray.direction), 1.0f, 1e-5f);
    // Up on the screen is up in the world: y grows from the bottom.
    EXPECT_GT(screen.y, Screen::Height() / 2.0f);

    // Main() passes over a camera on an inactive object, and with no other one tagged it returns
    // null.
    go->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(RenderTest, NullRendererDrawsWhatIsActiveAndEnabled) {
    auto* renderer = h->Rt().GetModule<NullRenderer>();
    ASSERT_NE(renderer, nullptr);
    GameObject* a = CreatePrimitive(PrimitiveType::Cube);
    GameObject* b = CreatePrimitive(PrimitiveType::Sphere);
    GameObject::Create("Camera")->AddComponent<Camera>();
    h->Frame();
    EXPECT_EQ(renderer->LastFrame().items.size(), 2u);
    EXPECT_EQ(renderer->LastFrame().cameras.size(), 1u);
    // A cube has six faces of two triangles, which makes 12. The sphere's share is taken from a
    // fresh mesh, so the test holds however finely spheres are divided.
    EXPECT_EQ(renderer->LastFrame().triangles,
              12u + Mesh::CreatePrimitive(PrimitiveType::Sphere)->TriangleCount());
    // The two ways out of the draw list, one on each object: the whole object inactive, or just
    // its renderer disabled.
    a->SetActive(false);
    b->GetComponent<MeshRenderer>()->SetEnabled(false);
    h->Frame();
    EXPECT_TRUE(renderer->LastFrame().items.empty());
    EXPECT_EQ(renderer->FramesRendered(), 2u);
}

TEST_F(RenderTest, ContentSetsRenderFields) {
    std::vector<ContentError> errors;
    // The cast gives null both when the load fails and when the asset is of another type. In the
    // second case the error list may be empty, hence the check in the message below.
    auto steel = std::dynamic_pointer_cast<Material>(
        h->Rt().GetResources().Load("Materials/Plain", AssetType::Of<Material>(), errors));
    ASSERT_TRUE(steel) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_EQ(steel->Name(), "Plain");
    EXPECT_FLOAT_EQ(steel->color.r, 0.25f);
    EXPECT_TRUE(steel->transparent);
}

TEST_F(RenderTest, BatchesGroupRepeatsAndKeepGlassFarToNear) {
    auto wood = std::make_shared<Material>();
    auto paint = std::make_shared<Material>();
    auto glass = std::make_shared<Material>();
    glass->look = MaterialLook::Glass;
    // Ten posts of one mesh and material, two of another material, three bottles at 4, 8 and
    // 6 m, and a glass cube between the far two.
    for (int i = 0; i < 12; ++i) {
        GameObject* post = CreatePrimitive(PrimitiveType::Cube);
        post->GetComponent<MeshRenderer>()->sharedMaterial = i < 10 ? wood : paint;
    }
    for (const float z : {4.0f, 8.0f, 6.0f}) {
        GameObject* bottle = CreatePrimitive(PrimitiveType::Cylinder);
        bottle->GetTransform().SetPosition({0, 0, z});
        bottle->GetComponent<MeshRenderer>()->sharedMaterial = glass;
    }
    GameObject* box = CreatePrimitive(PrimitiveType::Cube);
    box->GetTransform().SetPosition({0, 0, 7});
    box->GetComponent<MeshRenderer>()->sharedMaterial = glass;
    // Drawn in the view but absent from the shadow casters, although it shares its mesh with the
    // posts.
    box->GetComponent<MeshRenderer>()->castShadows = false;
    GameObject* hidden = CreatePrimitive(PrimitiveType::Sphere);
    hidden->SetLayer(9);
    h->Frame();
    const DrawList& list = h->Rt().GetModule<NullRenderer>()->LastFrame();
    DrawBatches b;
    // The mask has every bit set but bit 9, the layer of the sphere. The eye is at the origin, so
    // the z of each glass object is also its distance.
    b.BuildView(list, ~(1 << 9), Vector3::Zero());
    ASSERT_EQ(b.opaque.size(), 2u);
    EXPECT_EQ(b.opaque[0].count, 10u);
    EXPECT_EQ(b.opaque[1].count, 2u);
    EXPECT_EQ(b.opaque[0].material, wood.get());
    // Glass far to near: the bottle at 8 m, the box at 7, the two bottles at 6 and 4 together.
    ASSERT_EQ(b.transparent.size(), 3u);
    // The three bottles share mesh and material but cannot form one batch, because the box at 7 m
    // has to be drawn between them for the blending to come out right.
    EXPECT_EQ(b.transparent[0].count, 1u);
    EXPECT_EQ(b.transparent[1].mesh, box->GetComponent<MeshFilter>()->mesh.get());
    EXPECT_EQ(b.transparent[2].count, 2u);
    // A batch is a run of count entries in order, starting at first. Within the run the far to
    // near order holds too, so 6 m comes before 4 m.
    EXPECT_FLOAT_EQ(b.order[b.transparent[2].first]->localToWorld.GetPosition().z, 6.0f);
    EXPECT_EQ(b.order.size(), 12u + 4u) << "the hidden layer is left out";
    // Casters: one batch per mesh, every layer, the box that casts none left out.
    b.BuildCasters(list);
    // Materials do not split casters: the ten wood and two paint posts make a single batch of 12.
    ASSERT_EQ(b.casters.size(), 3u);
    EXPECT_EQ(b.casters[0].count, 12u);  // the cubes
    EXPECT_EQ(b.casters[1].count, 3u);   // the bottles
    EXPECT_EQ(b.casters[2].count, 1u);   // the sphere of the hidden layer
}

TEST_F(RenderTest, QualitySettingsAreStoredAndABadStoredValueIsReportedOnce) {
    EXPECT_TRUE(QualitySettings::Shadows());
    EXPECT_FLOAT_EQ(QualitySettings::RenderScale(), 1.0f);
    QualitySettings::SetShadows(false);
    QualitySettings::SetRenderScale(0.2f);
    // The fallback of -1 is neither of the valid values, so a key that was never written fails the
    // check.
    EXPECT_EQ(h->Rt().Store().GetInt(QualitySettings::kShadowsKey, -1), 0);
    // The limit is applied on writing. A value out of range that is already in the store reads as
    // 1.0 instead, as the next test shows.
    EXPECT_FLOAT_EQ(QualitySettings::RenderScale(), 0.5f) << "set within its range";
    // columns: what the store holds for Shadows, the warning's words
    h->Rt().Store().SetString(QualitySettings::kShadowsKey, "yes");
    h->Log().Clear();
    // Text where a number belongs falls back to the default, on. The second read must give the
    // same answer without a second warning.
    EXPECT_TRUE(QualitySettings::Shadows());
    EXPECT_TRUE(QualitySettings::Shadows());
    const auto warnings = h->Log().Messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(h->Rt().Store().File().string()), std::string::npos);
    EXPECT_NE(warnings[0].find("'Shadows' is not 0 (off) or 1 (on)"), std::string::npos)
        << warnings[0];
    h->Rt().Store().SetString(QualitySettings::kRenderScaleKey, "half");
    EXPECT_FLOAT_EQ(QualitySettings::RenderScale(), 1.0f);
    EXPECT_TRUE(h->Log().Contains(LogLevel::Warning, "'RenderScale' is half, not a number"));
}

TEST_F(RenderTest, TwoBadStoredSettingsReadEveryFrameAreEachReportedOnce) {
    // Written straight to the store, because the setters would not let such values through.
    h->Rt().Store().SetInt(QualitySettings::kShadowsKey, 2);
    h->Rt().Store().SetFloat(QualitySettings::kRenderScaleKey, 0.1f);
    h->Log().Clear();
    // The renderer asks for both each frame.
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_TRUE(QualitySettings::Shadows());
        EXPECT_FLOAT_EQ(QualitySettings::RenderScale(), 1.0f);
    }
    const auto warnings = h->Log().Messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("'Shadows' is not 0 (off) or 1 (on)"), std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find("'RenderScale' is 0.1, not a number from 0.5 to 1"),
              std::string::npos)
        << warnings[1];
    // Mended, then broken again the same way: reported afresh.
    QualitySettings::SetShadows(false);
    EXPECT_FALSE(QualitySettings::Shadows());
    h->Rt().Store().SetInt(QualitySettings::kShadowsKey, 2);
    EXPECT_TRUE(QualitySettings::Shadows());
    // The log was not cleared since the loop, so this is its two warnings and one new one for the
    // same bad value of 2.
    EXPECT_EQ(h->Log().Messages(LogLevel::Warning).size(), 3u);
}

}  // namespace
}  // namespace engine::testing
