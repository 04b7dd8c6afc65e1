#include <gtest/gtest.h>

#include "engine/core/Objects.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTypes.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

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
    ra->sharedMaterial = rb->sharedMaterial = shared;

    EXPECT_FALSE(ra->HasOwnMaterial());
    Material* own = ra->GetMaterial();
    EXPECT_EQ(own->Name(), "Steel (Instance)");
    EXPECT_EQ(ra->GetMaterial(), own) << "made once";
    own->color = Color::Red();
    EXPECT_EQ(shared->color, Color::Grey()) << "the shared one is untouched";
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
        ASSERT_EQ(mesh->triangles.size() % 3, 0u);
        for (size_t i = 0; i < mesh->triangles.size(); i += 3) {
            const Vector3 a = mesh->vertices[mesh->triangles[i]];
            const Vector3 b = mesh->vertices[mesh->triangles[i + 1]];
            const Vector3 c = mesh->vertices[mesh->triangles[i + 2]];
            const Vector3 face = Vector3::Cross(b - a, c - a);
            if (face.SqrMagnitude() < 1e-12f) {
                continue;  // a sliver at a pole
            }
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
    EXPECT_NEAR(centre.origin.z, -10.0f + cam->nearClipPlane, 1e-5f);

    // A point projects to a screen point whose ray passes through it.
    const Vector3 world{2, 3, 5};
    const Vector3 screen = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(screen.z, 15.0f, 1e-4f);
    const Ray ray = cam->ScreenPointToRay(screen);
    const Vector3 toPoint = (world - ray.origin).Normalized();
    EXPECT_NEAR(Vector3::Dot(toPoint, ray.direction), 1.0f, 1e-5f);
    // Up on the screen is up in the world: y grows from the bottom.
    EXPECT_GT(screen.y, Screen::Height() / 2.0f);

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
    EXPECT_EQ(renderer->LastFrame().triangles,
              12u + Mesh::CreatePrimitive(PrimitiveType::Sphere)->TriangleCount());
    a->SetActive(false);
    b->GetComponent<MeshRenderer>()->SetEnabled(false);
    h->Frame();
    EXPECT_TRUE(renderer->LastFrame().items.empty());
    EXPECT_EQ(renderer->FramesRendered(), 2u);
}

TEST_F(RenderTest, ContentSetsRenderFields) {
    std::vector<ContentError> errors;
    auto steel = std::dynamic_pointer_cast<Material>(
        h->Rt().GetResources().Load("Materials/Plain", AssetType::Of<Material>(), errors));
    ASSERT_TRUE(steel) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_EQ(steel->Name(), "Plain");
    EXPECT_FLOAT_EQ(steel->color.r, 0.25f);
    EXPECT_TRUE(steel->transparent);
}

}  // namespace
}  // namespace engine::testing
