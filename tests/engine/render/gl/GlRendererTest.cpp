// Index of this file:
//   [SECTION] fixture
//   [SECTION] scenery, anti-aliasing, glass, the interface and particles
//   [SECTION] shadows, render scale, instancing and effects

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleModule.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "support/OffscreenWindow.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// =================================================================================================
// [SECTION] fixture

struct Rgb {
    // Colour channels from 0 to 255. As ints they can be added and subtracted in the checks
    // without wrapping.
    int r, g, b;
};

// A GL context without a display (SDL's offscreen driver), a runtime with the GL renderer and
// a 320 × 180 screen.
class GlScene : public ::testing::Test {
protected:
    // The window comes first, because the renderer needs its GL context. Where no context can be
    // made, GTEST_SKIP leaves SetUp and the test body does not run; TearDown still does, and finds
    // both pointers empty.
    void SetUp() override {
        std::string error;
        window = MakeOffscreenWindow(320, 180, error);
        if (!window) {
            GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
        }
        HarnessOptions o;
        // Runs while the harness is being constructed, so renderer is set by the time its Ok() is
        // asked below.
        o.setup = [this](Runtime& rt) {
            RegisterUiTypes(TypeRegistry::Get());
            AddBuiltinUiAssets(rt.GetResources());
            rt.App().screenWidth = 320;
            rt.App().screenHeight = 180;
            rt.AddModule(std::make_unique<ParticleModule>());
            rt.AddModule(std::make_unique<UiSystem>());
            rt.AddModule(std::make_unique<ImmediateOverlay>());
            // The sample count is read here, so a derived fixture has to set it before SetUp runs.
            auto r = std::make_unique<gl::GlRenderer>(rt.GetWorld(), samples);
            // Taken before the move, which hands the renderer over to the runtime and leaves r
            // empty.
            renderer = r.get();
            rt.AddModule(std::move(r));
        };
        harness = std::make_unique<SceneHarness>(o);
        ASSERT_TRUE(renderer->Ok()) << renderer->Problem();
    }
    void TearDown() override {
        // The harness goes before the window, so that the renderer is destroyed while its GL
        // context still exists.
        harness.reset();
        window.reset();
    }
    // Reads from the picture of the last Render(), four bytes to a pixel, of which the fourth is
    // dropped. In a picture 320 wide, pixel (10, 2) starts at byte (2 * 320 + 10) * 4 = 2600.
    // Nothing checks the range, so x and y must lie inside the picture.
    Rgb Pixel(int x, int y) {
        // Rows from the top.
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Runs one frame and replaces pixels, width and height with its picture; a test that compares
    // two pictures has to copy the first. A failed ASSERT here leaves only this method, and the
    // calling test goes on.
    void Render() {
        harness->Frame();
        ASSERT_TRUE(renderer->ReadPixels(pixels, width, height));
    }
    // The camera looks level along +z from 1 m up and 5 m back, so the world point (0, 1, 0) where
    // many tests put their object falls on the middle of the picture, pixel (160, 90).
    void MakeCamera(CameraClearFlags clear = CameraClearFlags::Skybox) {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform().SetPosition({0, 1, -5});
        cam->AddComponent<Camera>()->clearFlags = clear;
    }

    // A white square turned 30 degrees on black, glowing so that light and shade leave it one
    // flat white: a grey pixel is a blend of the two at its edges. Returns the grey ones.
    int GreyPixelsOfATurnedSquare() {
        MakeCamera(CameraClearFlags::SolidColor);
        Camera* camera = harness->GetWorld().FindObjectOfType<Camera>();
        camera->backgroundColor = {0, 0, 0, 1};
        QualitySettings::SetShadows(false);
        auto* settings = GameObject::Create("Sky")->AddComponent<RenderSettings>();
        // Fog would tint the white and could push flat parts of the square into the grey range.
        settings->fog = false;
        GameObject* square = CreatePrimitive(PrimitiveType::Cube, "Square");
        square->GetTransform().SetPosition({0, 1, 0});
        square->GetTransform().SetEulerAngles({0, 0, 30});
        square->GetTransform().SetLocalScale({1.5f, 1.5f, 0.1f});
        Material* m = square->GetComponent<MeshRenderer>()->GetMaterial();
        m->color = Color::Black();
        m->emission = Color::White();
        m->smoothness = 0.0f;
        Render();
        int grey = 0, white = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgb p = Pixel(x, y);
                // Red alone is enough to sort the pixels, as the picture holds only black, white
                // and blends of them. Up to 30 counts as background, from 225 on as the square,
                // and what lies between as a blended edge.
                grey += p.r > 30 && p.r < 225 ? 1 : 0;
                white += p.r >= 225 ? 1 : 0;
            }
        }
        // An empty picture has no grey pixels either, and would pass the test that expects none.
        EXPECT_GT(white, 1000) << "the square is in the picture";
        return grey;
    }

    // Multisampling of the renderer, as the game has it unless a fixture says otherwise.
    int samples = 4;
    // Declared before the harness, so that it is also destroyed after it when TearDown did not
    // reset them.
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SceneHarness> harness;
    // Not owned: the runtime inside the harness holds the renderer, and this pointer is dead once
    // the harness is reset.
    gl::GlRenderer* renderer = nullptr;
    // The last picture read back, rows from the top, with its size below. Empty until the first
    // Render().
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

// =================================================================================================
// [SECTION] scenery, anti-aliasing, glass, the interface and particles

class GlSceneSingleSample : public GlScene {
protected:
    // Set in the constructor because SetUp passes it to the renderer. The base's own initial value
    // of 4 has already been assigned by then, so the 0 stays.
    GlSceneSingleSample() { samples = 0; }
};

TEST_F(GlScene, MultisamplingSmoothsTheEdgesOfTheView) {
    const int grey = GreyPixelsOfATurnedSquare();
    // A driver may grant more samples than were asked for, so this is a lower bound.
    EXPECT_GE(renderer->GrantedSamples(), 4);
    // Some 4 x 40 pixels of edge, most of them blended.
    EXPECT_GT(grey, 80);
}

TEST_F(GlSceneSingleSample, WithoutMultisamplingTheEdgesStayHard) {
    // With one sample a pixel belongs wholly to the square or wholly to the background, so not a
    // single blend is allowed.
    EXPECT_EQ(GreyPixelsOfATurnedSquare(), 0);
    EXPECT_EQ(renderer->GrantedSamples(), 0);
}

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
    // Row 88 lies just above the middle row of a level camera, so it shows the sky right over the
    // horizon. Column 10 keeps both samples clear of the cube.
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

// Each surface feature is its own program variant: each must show when switched on and go
// when switched off, frame after frame.
TEST_F(GlScene, APictureADetailPictureAndFogEachShowAndGoWithTheirSetting) {
    MakeCamera(CameraClearFlags::SolidColor);
    harness->GetWorld().FindObjectOfType<Camera>()->backgroundColor = {0, 0, 0, 1};
    QualitySettings::SetShadows(false);
    auto* settings = GameObject::Create("Sky")->AddComponent<RenderSettings>();
    // The fog's colour and density are set now and its switch is left off, so that later a single
    // flag is all that changes between two pictures.
    settings->fog = false;
    settings->fogColor = {0, 0, 1, 1};
    settings->fogDensity = 0.5f;
    GameObject::Create("Sun")->AddComponent<Light>();
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube, "Cube");
    cube->GetTransform().SetPosition({0, 1, 0});
    cube->GetTransform().SetLocalScale({2, 2, 2});
    Material* m = cube->GetComponent<MeshRenderer>()->GetMaterial();
    m->color = {0.5f, 0.5f, 0.5f, 1.0f};  // lit, well short of white
    m->smoothness = 0.0f;
    auto picture = std::make_shared<Texture>(2, 2);
    auto detail = std::make_shared<Texture>(2, 2);
    detail->repeat = true;
    // Both pictures are one flat colour, so neither the texture coordinates nor the filtering can
    // affect the pixel that is sampled.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            picture->SetPixel(x, y, Color::Green());
            detail->SetPixel(x, y, {0.25f, 0.25f, 0.25f, 1.0f});
        }
    }
    Render();
    // The reference for every later step. The bounds keep it away from black and from white, where
    // a change could be lost by clipping.
    const Rgb plain = Pixel(160, 90);
    ASSERT_GT(plain.r, 80);
    ASSERT_LT(plain.r, 240);

    m->texture = picture;
    Render();
    // The picture multiplies the lit colour: its red of 0 removes the red, and its green of 1
    // leaves the green as it was.
    EXPECT_LT(Pixel(160, 90).r, 20) << "the green picture leaves no red";
    EXPECT_NEAR(Pixel(160, 90).g, plain.g, 2);

    // The picture comes off before the detail goes on, so the difference from the plain cube is
    // due to one feature alone.
    m->texture = nullptr;
    m->detail = detail;
    Render();
    const Rgb detailed = Pixel(160, 90);
    // With a plain red of 120, for example, anything from 48 to 72 passes.
    EXPECT_NEAR(detailed.r, plain.r / 2, 12) << "a quarter-grey detail picture halves the colour";

    m->detail = nullptr;
    settings->fog = true;
    Render();
    // The cube is 2 m deep around z 0 and the camera stands at z -5, so the fog has 4 m to cover
    // its front face.
    EXPECT_GT(Pixel(160, 90).b, 240) << "thick blue fog hides the cube";
    EXPECT_LT(Pixel(160, 90).r, 20);

    settings->fog = false;
    Render();
    // With all the features off again the picture must return to the first one, which fails if a
    // variant or a texture from an earlier frame is still in use.
    const Rgb again = Pixel(160, 90);
    EXPECT_NEAR(again.r, plain.r, 2);
    EXPECT_NEAR(again.g, plain.g, 2);
    EXPECT_NEAR(again.b, plain.b, 2);
}

TEST_F(GlScene, GlassBlendsAndAWeaponCameraDrawsOverScenery) {
    MakeCamera(CameraClearFlags::SolidColor);
    harness->GetWorld().FindObjectOfType<Camera>()->backgroundColor = {0, 0, 0, 1};
    auto* settings = GameObject::Create("Sky")->AddComponent<RenderSettings>();
    settings->fog = false;
    settings->ambientIntensity = 1.0f;
    GameObject* wall = CreatePrimitive(PrimitiveType::Cube, "Wall");
    wall->GetTransform().SetPosition({0, 1, 0});
    // Large enough to fill the view, so that whatever is seen beside or through the glass is white
    // wall.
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
    // Looked up while the main camera is the only one. After the weapon camera exists, the search
    // could return either of them.
    harness->GetWorld().FindObjectOfType<Camera>()->cullingMask = ~(1 << 9);
    GameObject* weaponCam = GameObject::Create("Weapon Camera");
    weaponCam->GetTransform().SetPosition({0, 1, -5});
    auto* wc = weaponCam->AddComponent<Camera>();
    // Puts this camera after the main one, whose picture has to be there first to be drawn over.
    wc->depth = 1;
    // Clears the depth but keeps the colours. Without the clear, the wall's depth at z 0 would
    // hide the gun at z 3; with a colour clear, the wall and the glass would be gone.
    wc->clearFlags = CameraClearFlags::Depth;
    wc->cullingMask = 1 << 9;
    Render();
    const Rgb throughGlass = Pixel(160 - 48, 90);
    EXPECT_GT(throughGlass.b, throughGlass.r + 40);  // tinted blue
    EXPECT_GT(throughGlass.r, 60);                   // yet the white wall shows through
    const Rgb gunPixel = Pixel(160 + 38, 90);
    // The wall is white, with about as much blue as red, so a clear lead of red can only come from
    // the gun.
    EXPECT_GT(gunPixel.r, gunPixel.b + 50);
}

TEST_F(GlScene, CanvasImagesTextAndTheOverlayAreDrawnOnTop) {
    MakeCamera(CameraClearFlags::SolidColor);
    harness->GetWorld().FindObjectOfType<Camera>()->backgroundColor = {0, 0, 0, 1};
    GameObject* canvasGo = GameObject::Create("Canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    // The same size as the screen, so one canvas unit is one pixel and the positions below can be
    // read off directly.
    canvas->referenceResolution = {320, 180};
    GameObject* panel = GameObject::Create("Panel");
    panel->GetTransform().SetParent(&canvasGo->GetTransform(), false);
    auto* pr = panel->AddComponent<RectTransform>();
    // Anchors and pivot all sit in the bottom left corner, so the panel covers columns 0 to 100
    // and the lowest 50 rows, which are rows 130 to 180 counted from the top.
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
    // Overlay calls belong in OnGUI, so the test needs a component of its own to make them from
    // while the frame runs.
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
    // Row 160 runs through the panel. Filled to a half, it is green up to column 50, so column 20
    // is inside the fill and column 80 is in the panel but past it.
    EXPECT_GT(Pixel(20, 160).g, 180);  // filled half of the bar
    EXPECT_LT(Pixel(80, 160).g, 20);   // the empty half
    int lit = 0;
    // The searched block is 80 by 40 pixels around the middle of the screen, 3200 in all. The
    // upper bound of 2400 is three quarters of that, more than the strokes of two letters should
    // cover.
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
            // Low blue is required as well, so that white pixels are not taken for the yellow
            // label.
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
    // Nothing is emitted on its own: playing on awake, the emission and the shape are all off. The
    // one particle of Emit(1) stays where the system stands, as its speed is 0, and its life of 10
    // s outlasts the frames drawn here.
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
    // 30 pixels along both axes is about 42 from the centre: outside the round disc, but where the
    // corner of a plainly filled square would be bright.
    EXPECT_LT(Pixel(160 + 30, 90 + 30).r, 30);
    // Seen from the side, it still faces the camera.
    harness->GetWorld().FindObjectOfType<Camera>()->GetTransform().SetPosition({-5, 1, 0});
    harness->GetWorld().FindObjectOfType<Camera>()->GetTransform().SetEulerAngles({0, 90, 0});
    Render();
    EXPECT_GT(Pixel(160, 90).r, 200);
}

// =================================================================================================
// [SECTION] shadows, render scale, instancing and effects

// A floating cube over a white floor, the sun straight overhead, the camera looking down at both.
struct ShadowScene {
    // This point and the next are world positions that match the cube placed by MakeShadowScene().
    // The cube reaches from -0.5 to 0.5 in x and z, so under an overhead sun z -0.3 is in its
    // shadow and x 2.6 is well outside it.
    Vector3 under{0.0f, 0.0f, -0.3f};  // on the floor, in the cube's shadow
    Vector3 open{2.6f, 0.0f, -0.3f};   // on the floor, in the sun
};

// Builds the scene in the current world and returns the two points to sample. They are fixed
// numbers, so moving the cube or the floor means changing them too.
ShadowScene MakeShadowScene() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 3, -6});
    cam->GetTransform().SetEulerAngles({25, 0, 0});
    cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    GameObject* sun = GameObject::Create("Sun");
    // A quarter turn about x points the light's forward axis straight down, which puts the shadow
    // right below the cube.
    sun->GetTransform().SetEulerAngles({90, 0, 0});
    sun->AddComponent<Light>();
    auto* settings = GameObject::Create("Sky")->AddComponent<RenderSettings>();
    settings->fog = false;
    GameObject* floor = CreatePrimitive(PrimitiveType::Plane, "Floor");
    floor->GetComponent<MeshRenderer>()->GetMaterial()->color = Color::White();
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube, "Cube");
    // The cube's underside is at 0.7 m, high enough for the camera to see the shaded floor beneath
    // it.
    cube->GetTransform().SetPosition({0, 1.2f, 0});
    return {};
}

// The sum of the channels, from 0 to 765, for comparing light and shade whatever the tint.
int Brightness(Rgb p) {
    return p.r + p.g + p.b;
}

TEST_F(GlScene, TheSunCastsShadowsWhenTheSettingIsOnAndNotWhenOff) {
    const ShadowScene scene = MakeShadowScene();
    Camera* camera = harness->GetWorld().FindObjectOfType<Camera>();
    // Finds the pixel that shows a world point, in the picture of the latest Render(). Screen
    // points count y from the bottom and Pixel() counts rows from the top, hence the flip: in 180
    // rows, y 60 becomes row 119.
    auto at = [&](Vector3 world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return Pixel(static_cast<int>(p.x), height - 1 - static_cast<int>(p.y));
    };
    QualitySettings::SetShadows(true);
    Render();
    ASSERT_TRUE(renderer->LastFrameHadShadows());
    const int shadowed = Brightness(at(scene.under));
    const int lit = Brightness(at(scene.open));
    // Compared with the sunlit floor in the same picture rather than with a fixed number: if that
    // gives 600, the shadow must be below 450.
    EXPECT_LT(shadowed, lit * 3 / 4) << "the floor under the cube lies in its shadow";

    QualitySettings::SetShadows(false);
    Render();
    EXPECT_FALSE(renderer->LastFrameHadShadows());
    EXPECT_EQ(harness->Rt().Store().GetInt(QualitySettings::kShadowsKey, -1), 0);
    EXPECT_GT(Brightness(at(scene.under)), shadowed + 60) << "no shadow with the setting off";
    // Without shadows the two points are the same white floor under the same sun, so they should
    // look nearly alike.
    EXPECT_NEAR(Brightness(at(scene.under)), Brightness(at(scene.open)), 30);
}

TEST_F(GlScene, TheRenderScaleDrawsTheViewSmallerAndTheInterfaceAtFullSize) {
    MakeShadowScene();
    harness->Rt().Store().SetFloat(QualitySettings::kRenderScaleKey, 0.5f);
    Render();
    // Half of 320 by 180. Only the size of the scene is halved; the picture read back is still
    // that of the screen.
    EXPECT_EQ(renderer->SceneWidth(), 160);
    EXPECT_EQ(renderer->SceneHeight(), 90);
    EXPECT_EQ(width, 320) << "the picture keeps the screen's size";
    // A stored scale outside its range is reported once, naming the store's file and the
    // key, and the view is drawn at the full size.
    harness->Log().Clear();
    // Goes straight to the store, since the setter would bring the value into range before storing
    // it.
    harness->Rt().Store().SetFloat(QualitySettings::kRenderScaleKey, 7.0f);
    Render();
    // A second frame reads the same bad value again, and the log must still hold a single warning.
    Render();
    EXPECT_EQ(renderer->SceneWidth(), 320);
    const auto warnings = harness->Log().Messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    const std::string& warning = warnings.front();
    EXPECT_NE(warning.find(harness->Rt().Store().File().string()), std::string::npos) << warning;
    EXPECT_NE(warning.find("'RenderScale' is 7"), std::string::npos) << warning;
}

TEST_F(GlScene, RepeatedMeshesAreDrawnInstancedInOneCallEach) {
    MakeCamera(CameraClearFlags::SolidColor);
    // Shadows would add a draw call of their own, so they stay off until the view alone has been
    // counted.
    QualitySettings::SetShadows(false);
    auto material = std::make_shared<Material>();
    material->color = Color::Red();
    for (int i = 0; i < 20; ++i) {
        GameObject* post = CreatePrimitive(PrimitiveType::Cube, "Post");
        // The posts run from x -4.75 to 4.75 in steps of 0.5. Each is 0.2 wide, which leaves gaps
        // of 0.3 between them.
        post->GetTransform().SetPosition({-4.75f + 0.5f * static_cast<float>(i), 1, 0});
        post->GetTransform().SetLocalScale({0.2f, 1.5f, 0.2f});
        // All the posts hold the very same material. GetMaterial() would give each a copy of its
        // own and split the batch.
        post->GetComponent<MeshRenderer>()->sharedMaterial = material;
    }
    Render();
    // Twenty posts, one call; nothing else is drawn.
    EXPECT_EQ(renderer->LastDrawCalls(), 1u);
    int red = 0;
    for (int x = 0; x < width; ++x) {
        red += Pixel(x, 90).r > 120 && Pixel(x, 90).g < 40 ? 1 : 0;
    }
    // At least three red pixels a post on average. Twenty instances drawn on top of each other
    // would show as one narrow post and fall far short of 60.
    EXPECT_GT(red, 20 * 3) << "every post is drawn, each at its own place";
    QualitySettings::SetShadows(true);
    Render();
    // The shadow pass draws all twenty in one call too.
    EXPECT_EQ(renderer->LastDrawCalls(), 2u);
}

TEST_F(GlScene, InstancedPostsLookTheSameAsPostsDrawnOneByOne) {
    MakeShadowScene();
    QualitySettings::SetShadows(true);
    // A checked detail picture, so each post's own axes and scale show in its surface.
    auto checks = std::make_shared<Texture>(8, 8);
    checks->repeat = true;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Whole-number division makes squares of two by two texels: (0, 0) and (1, 1) are both
            // grey, (2, 0) is white and (2, 2) is grey again.
            checks->SetPixel(x, y, ((x / 2 + y / 2) % 2) != 0 ? Color::White() : Color::Grey());
        }
    }
    auto shared = std::make_shared<Material>();
    shared->color = {0.8f, 0.5f, 0.3f, 1.0f};
    shared->detail = checks;
    shared->detailSize = 0.25f;
    std::vector<MeshRenderer*> posts;
    for (int i = 0; i < 12; ++i) {
        GameObject* post = CreatePrimitive(PrimitiveType::Cube, "Post");
        const float f = static_cast<float>(i);
        // Position, turn and scale all differ from post to post, so an instance drawn with
        // another's transform, or normals spoiled by uneven scale, would change the picture.
        post->GetTransform().SetPosition({-3.3f + 0.6f * f, 0.4f + 0.05f * f, 1.5f - 0.2f * f});
        post->GetTransform().SetEulerAngles({0, 15.0f * f, 4.0f * f});
        post->GetTransform().SetLocalScale({0.2f, 0.6f + 0.1f * f, 0.3f});
        posts.push_back(post->GetComponent<MeshRenderer>());
        posts.back()->sharedMaterial = shared;
    }
    Render();
    // A copy, because the next Render() overwrites pixels.
    const std::vector<uint8_t> together = pixels;
    const size_t togetherCalls = renderer->LastDrawCalls();
    // Each post its own material of the same look: one draw each.
    for (MeshRenderer* post : posts) {
        // The copy looks the same but is another object, and a batch holds one material only, so
        // no two posts can be drawn together any more.
        post->sharedMaterial = shared->Copy();
    }
    Render();
    // The one call for the twelve posts becomes twelve, which is eleven more. The shadow pass adds
    // none, since casters are grouped by mesh whatever their material.
    EXPECT_EQ(renderer->LastDrawCalls(), togetherCalls + posts.size() - 1);
    ASSERT_EQ(pixels.size(), together.size());
    int differing = 0;
    int largest = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const int d = std::abs(static_cast<int>(pixels[i]) - static_cast<int>(together[i]));
        // A difference of up to 2 is allowed for rounding. The loop goes over single bytes, so
        // every channel of every pixel is compared.
        differing += d > 2 ? 1 : 0;
        largest = std::max(largest, d);
    }
    EXPECT_EQ(differing, 0) << "largest difference " << largest;
    // The posts are in the picture, and the shadows with them: not an empty match.
    int changed = 0;
    for (MeshRenderer* post : posts) {
        // Takes the posts and their shadows out but leaves the rest of the scene, so what changes
        // now is their part of the picture.
        post->SetEnabled(false);
    }
    Render();
    for (size_t i = 0; i < pixels.size(); ++i) {
        changed += std::abs(static_cast<int>(pixels[i]) - static_cast<int>(together[i])) > 20;
    }
    // Counts bytes and not pixels, so one pixel can add several.
    EXPECT_GT(changed, 2000);
}

TEST_F(GlScene, StreaksRingsAndTheFlashLightOfParticles) {
    MakeCamera(CameraClearFlags::SolidColor);
    harness->GetWorld().FindObjectOfType<Camera>()->backgroundColor = {0, 0, 0, 1};
    QualitySettings::SetShadows(false);
    auto* settings = GameObject::Create("Sky")->AddComponent<RenderSettings>();
    settings->fog = false;
    settings->ambientIntensity = 0.0f;
    GameObject* sun = GameObject::Create("Sun");
    // The light travels towards -z and so meets the back of the wall. With the ambient light at 0
    // as well, the side facing the camera starts out dark.
    sun->GetTransform().SetEulerAngles({0, 180, 0});  // lights the far side only
    sun->AddComponent<Light>();
    GameObject* wall = CreatePrimitive(PrimitiveType::Cube, "Wall");
    wall->GetTransform().SetPosition({0, 1, 3});
    wall->GetTransform().SetLocalScale({20, 20, 0.2f});
    GameObject* fx = GameObject::Create("Flash");
    fx->GetTransform().SetPosition({2.5f, 1, 2});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0.0f;
    // Kept tiny so that the particle hardly covers any pixels itself, and the brightness measured
    // on the wall comes from its light.
    ps->main.startSize = 0.02f;
    ps->main.startLifetime = 0.5f;
    ps->emission.enabled = false;
    ps->shape.enabled = false;
    ps->lights.enabled = true;
    ps->lights.color = {1, 0.8f, 0.4f, 1};
    ps->lights.intensity = 3.0f;
    ps->lights.range = 3.0f;
    Render();
    // Taken before any particle exists, as the measure for both the flash and its end.
    const Rgb dark = Pixel(160 + 40, 90);
    ps->Emit(1);
    Render();
    const Rgb lit = Pixel(160 + 40, 90);
    EXPECT_GT(lit.r, dark.r + 60) << "the flash lights the wall near it";
    // Forty frames have to outlast the particle's life of 0.5 s, which needs at least 0.0125 s a
    // frame.
    for (int i = 0; i < 40; ++i) {
        harness->Frame();
    }
    Render();
    EXPECT_LT(Pixel(160 + 40, 90).r, dark.r + 10) << "and its light dies with it";

    // A streak reaches back along the particle's motion; it is far longer than it is wide.
    ps->renderMode = ParticleSystemRenderMode::Stretch;
    // With the light off the wall stays dark, and the streak is the only thing bright enough to be
    // counted.
    ps->lights.enabled = false;
    ps->main.startColor = Color::White();
    ps->main.startSize = 0.05f;
    ps->main.startLifetime = 10.0f;
    ps->main.startSpeed = 60.0f;
    ps->lengthScale = 0.05f;
    ps->shape.enabled = true;
    // No angle and no radius leaves no spread: the particle starts at the system's own position
    // and flies along its forward axis, which the turn below points to the right.
    ps->shape.angle = 0.0f;
    ps->shape.radius = 0.0f;
    fx->GetTransform().SetPosition({0, 1, -2});
    fx->GetTransform().SetEulerAngles({0, 90, 0});  // flying to the right
    ps->Emit(1);
    Render();
    int wide = 0, high = 0;
    // The length is the number of bright pixels in the middle row, the one the particle flies
    // along.
    for (int x = 0; x < width; ++x) {
        wide += Pixel(x, 90).r > 100 ? 1 : 0;
    }
    // The thickness is the number of rows with any bright pixel; the break makes a row count once
    // however long the streak is.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (Pixel(x, y).r > 100) {
                ++high;
                break;
            }
        }
    }
    EXPECT_GT(wide, 30);
    // A streak 60 pixels long, for example, may touch 19 rows at the most.
    EXPECT_GT(wide, high * 3);
}

}  // namespace
}  // namespace engine::testing
