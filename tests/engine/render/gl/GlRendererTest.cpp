#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleModule.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

struct Rgb {
    int r, g, b;
};

// A GL context without a display (SDL's offscreen driver), a runtime with the GL renderer and
// a 320 × 180 screen.
class GlScene : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!std::getenv("XDG_RUNTIME_DIR")) {
            setenv("XDG_RUNTIME_DIR", "/tmp", 0);
        }
        std::string error;
        WindowOptions wo;
        wo.width = 320;
        wo.height = 180;
        wo.hidden = true;
        window = SdlWindow::Create(wo, error);
        if (!window) {
            GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
        }
        HarnessOptions o;
        o.setup = [this](Runtime& rt) {
            RegisterUiTypes(TypeRegistry::Get());
            AddBuiltinUiAssets(rt.GetResources());
            rt.App().screenWidth = 320;
            rt.App().screenHeight = 180;
            rt.AddModule(std::make_unique<ParticleModule>());
            rt.AddModule(std::make_unique<UiSystem>());
            rt.AddModule(std::make_unique<ImmediateOverlay>());
            auto r = std::make_unique<gl::GlRenderer>(rt.GetWorld());
            renderer = r.get();
            rt.AddModule(std::move(r));
        };
        harness = std::make_unique<SceneHarness>(o);
        ASSERT_TRUE(renderer->Ok()) << renderer->Problem();
    }
    void TearDown() override {
        harness.reset();
        window.reset();
    }
    Rgb Pixel(int x, int y) {
        // Rows from the top.
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    void Render() {
        harness->Frame();
        ASSERT_TRUE(renderer->ReadPixels(pixels, width, height));
    }
    void MakeCamera(CameraClearFlags clear = CameraClearFlags::Skybox) {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform().SetPosition({0, 1, -5});
        cam->AddComponent<Camera>()->clearFlags = clear;
    }

    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SceneHarness> harness;
    gl::GlRenderer* renderer = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(GlScene, SkyGradientLitMeshAndBackgroundColour) {
    MakeCamera();
    GameObject::Create("Sun")->AddComponent<Light>();
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube, "Cube");
    cube->GetTransform().SetPosition({0, 1, 0});
    cube->GetComponent<MeshRenderer>()->GetMaterial()->color = Color::Red();
    Render();
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 180);
    const Rgb top = Pixel(10, 2);
    const Rgb horizon = Pixel(10, 88);
    // Deep blue overhead, paler towards the horizon.
    EXPECT_GT(top.b, top.r + 60);
    EXPECT_GT(horizon.r + horizon.g, top.r + top.g + 40);
    const Rgb centre = Pixel(160, 90);
    EXPECT_GT(centre.r, 90);
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(centre.b, 40);

    // A solid-colour camera paints its background instead of the sky.
    harness->GetWorld().FindObjectOfType<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    harness->GetWorld().FindObjectOfType<Camera>()->backgroundColor = {0, 1, 0, 1};
    Render();
    const Rgb corner = Pixel(2, 2);
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.r, 0);
}

TEST_F(GlScene, GlassBlendsAndAWeaponCameraDrawsOverScenery) {
    MakeCamera(CameraClearFlags::SolidColor);
    harness->GetWorld().FindObjectOfType<Camera>()->backgroundColor = {0, 0, 0, 1};
    auto* settings = GameObject::Create("Sky")->AddComponent<RenderSettings>();
    settings->fog = false;
    settings->ambientIntensity = 1.0f;
    GameObject* wall = CreatePrimitive(PrimitiveType::Cube, "Wall");
    wall->GetTransform().SetPosition({0, 1, 0});
    wall->GetTransform().SetLocalScale({20, 20, 0.2f});
    wall->GetComponent<MeshRenderer>()->GetMaterial()->color = Color::White();
    GameObject* glass = CreatePrimitive(PrimitiveType::Cube, "Glass");
    glass->GetTransform().SetPosition({-1.5f, 1, -2});
    Material* g = glass->GetComponent<MeshRenderer>()->GetMaterial();
    g->color = {0, 0, 1, 0.5f};
    g->transparent = true;
    g->smoothness = 0;
    // The gun is behind the wall from the main camera, but a depth-only camera for its layer
    // draws it over everything.
    GameObject* gun = CreatePrimitive(PrimitiveType::Cube, "Gun");
    gun->SetLayer(9);
    gun->GetTransform().SetPosition({1.5f, 1, 3});
    gun->GetComponent<MeshRenderer>()->GetMaterial()->color = Color::Red();
    harness->GetWorld().FindObjectOfType<Camera>()->cullingMask = ~(1 << 9);
    GameObject* weaponCam = GameObject::Create("Weapon Camera");
    weaponCam->GetTransform().SetPosition({0, 1, -5});
    auto* wc = weaponCam->AddComponent<Camera>();
    wc->depth = 1;
    wc->clearFlags = CameraClearFlags::Depth;
    wc->cullingMask = 1 << 9;
    Render();
    const Rgb throughGlass = Pixel(160 - 48, 90);
    EXPECT_GT(throughGlass.b, throughGlass.r + 40);  // tinted blue
    EXPECT_GT(throughGlass.r, 60);                   // yet the white wall shows through
    const Rgb gunPixel = Pixel(160 + 38, 90);
    EXPECT_GT(gunPixel.r, gunPixel.b + 50);
}

TEST_F(GlScene, CanvasImagesTextAndTheOverlayAreDrawnOnTop) {
    MakeCamera(CameraClearFlags::SolidColor);
    harness->GetWorld().FindObjectOfType<Camera>()->backgroundColor = {0, 0, 0, 1};
    GameObject* canvasGo = GameObject::Create("Canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->referenceResolution = {320, 180};
    GameObject* panel = GameObject::Create("Panel");
    panel->GetTransform().SetParent(&canvasGo->GetTransform(), false);
    auto* pr = panel->AddComponent<RectTransform>();
    pr->SetAnchorMin({0, 0});
    pr->SetAnchorMax({0, 0});
    pr->SetPivot({0, 0});
    pr->SetSizeDelta({100, 50});
    auto* image = panel->AddComponent<Image>();
    image->color = {0, 0.8f, 0, 1};
    image->type = ImageType::Filled;
    image->SetFillAmount(0.5f);  // left half only
    GameObject* label = GameObject::Create("Label");
    label->GetTransform().SetParent(&canvasGo->GetTransform(), false);
    auto* lr = label->AddComponent<RectTransform>();
    lr->SetSizeDelta({200, 60});
    auto* text = label->AddComponent<Text>();
    text->SetText("OK");
    text->SetFontSize(48);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->color = Color::White();
    struct Gui final : Component {
        void OnGUI() override {
            Overlay::Box({300, 0, 20, 20}, {1, 0, 0, 1});
            GuiStyle s;
            s.fontSize = 20;
            s.textColor = {1, 1, 0, 1};
            Overlay::Label({0, 0, 120, 30}, "60 fps", s);
        }
    };
    GameObject::Create("Gui")->AddComponent<Gui>();
    Render();
    EXPECT_GT(Pixel(20, 160).g, 180);  // filled half of the bar
    EXPECT_LT(Pixel(80, 160).g, 20);   // the empty half
    int lit = 0;
    for (int y = 70; y < 110; ++y) {
        for (int x = 120; x < 200; ++x) {
            lit += Pixel(x, y).r > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 150) << "the letters should be drawn";
    EXPECT_LT(lit, 2400) << "but not as a filled box";
    int yellow = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 120; ++x) {
            const Rgb p = Pixel(x, y);
            yellow += (p.r > 200 && p.g > 200 && p.b < 80) ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 40) << "the overlay label should be drawn";
    const Rgb box = Pixel(310, 10);
    EXPECT_EQ(box.r, 255);
    EXPECT_EQ(box.g, 0);
}

TEST_F(GlScene, ParticlesAreCameraFacingSquares) {
    MakeCamera(CameraClearFlags::SolidColor);
    harness->GetWorld().FindObjectOfType<Camera>()->backgroundColor = {0, 0, 0, 1};
    GameObject* fx = GameObject::Create("Sparks");
    fx->GetTransform().SetPosition({0, 1, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0.0f;
    ps->main.startSize = 2.0f;
    ps->main.startLifetime = 10.0f;
    ps->main.startColor = {1, 0.5f, 0, 1};
    ps->emission.enabled = false;
    ps->shape.enabled = false;
    ps->Emit(1);
    Render();
    // A 2 m square 5 m away, drawn as a soft disc facing the camera: bright at its centre,
    // dark at its corners.
    const Rgb centre = Pixel(160, 90);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 80);
    EXPECT_LT(centre.b, 30);
    EXPECT_LT(Pixel(160 + 30, 90 + 30).r, 30);
    // Seen from the side, it still faces the camera.
    harness->GetWorld().FindObjectOfType<Camera>()->GetTransform().SetPosition({-5, 1, 0});
    harness->GetWorld().FindObjectOfType<Camera>()->GetTransform().SetEulerAngles({0, 90, 0});
    Render();
    EXPECT_GT(Pixel(160, 90).r, 200);
}

}  // namespace
}  // namespace engine::testing
