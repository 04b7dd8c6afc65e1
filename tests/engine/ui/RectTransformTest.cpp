#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace engine::testing {
namespace {

struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect at720;   // screen rectangle (pixels from the bottom-left) at 1280 × 720
    Rect at1080;  // and at 2340 × 1080
};

// Canvas reference 1920 × 1080 matched by height: 2/3 pixel per unit at 720 p, 1 at 1080 p.
// columns: name, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, 1280×720, 2340×1080
const LayoutCase kCases[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     {573.333f, 326.667f, 133.333f, 66.667f},
     {1070, 490, 200, 100}},
    {"top-left corner",
     {0, 1},
     {0, 1},
     {0, 1},
     {20, -20},
     {300, 60},
     {13.333f, 666.667f, 200, 40},
     {20, 1000, 300, 60}},
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -40},
     {13.333f, 13.333f, 1253.333f, 693.333f},
     {20, 20, 2300, 1040}},
    {"bottom bar",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 10},
     {0, 120},
     {0, 6.667f, 1280, 80},
     {0, 10, 2340, 120}},
    {"right edge, pivot right",
     {1, 0.5f},
     {1, 0.5f},
     {1, 0.5f},
     {-10, 0},
     {100, 400},
     {1206.667f, 226.667f, 66.667f, 266.667f},
     {2230, 340, 100, 400}},
    {"off-centre pivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {-100, 50},
     {150, 150},
     {573.333f, 393.333f, 100, 100},
     {1070, 590, 150, 150}},
};

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

TEST(RectTransform, AnchorsAndPivotsGiveScreenRectanglesAtBothResolutions) {
    UiHarness ui(1280, 720);
    GameObject* canvas = ui.MakeCanvas();
    std::vector<RectTransform*> rects;
    for (const LayoutCase& c : kCases) {
        GameObject* go = ui.MakeRect(canvas, c.name, {}, {}, {});
        auto* r = go->GetComponent<RectTransform>();
        r->SetAnchorMin(c.anchorMin);
        r->SetAnchorMax(c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetAnchoredPosition(c.anchoredPosition);
        r->SetSizeDelta(c.sizeDelta);
        rects.push_back(r);
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        ExpectRect(rects[i]->ScreenRect(), kCases[i].at720,
                   std::string(kCases[i].name) + " at 720p");
    }
    // The window resizes: everything follows without being touched.
    ui.SetScreen(2340, 1080);
    for (size_t i = 0; i < rects.size(); ++i) {
        ExpectRect(rects[i]->ScreenRect(), kCases[i].at1080,
                   std::string(kCases[i].name) + " at 2340x1080");
    }
}

TEST(RectTransform, ChildrenFollowTheirParentAndTheTransformGivesScreenPosition) {
    UiHarness ui(2340, 1080);
    GameObject* canvas = ui.MakeCanvas();
    GameObject* panel = ui.MakeRect(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {800, 400});
    GameObject* ok = ui.MakeRect(panel, "OK", {0.5f, 0}, {0, 20}, {200, 80});
    auto* okRect = ok->GetComponent<RectTransform>();
    // Anchored to the panel's bottom centre, pivot there too: 20 units above the bottom edge.
    ExpectRect(okRect->ScreenRect(), {1070, 360, 200, 80}, "button in panel");
    EXPECT_NEAR(ok->GetTransform().Position().x, 1170, 0.01f);
    EXPECT_NEAR(ok->GetTransform().Position().y, 360, 0.01f);

    panel->GetComponent<RectTransform>()->SetAnchoredPosition({100, -100});
    ExpectRect(okRect->ScreenRect(), {1170, 260, 200, 80}, "after the panel moved");

    // Setting a screen position moves the anchored position to match.
    okRect->SetPosition({1000, 500, 0});
    EXPECT_NEAR(okRect->Position().x, 1000, 0.01f);
    EXPECT_NEAR(okRect->Position().y, 500, 0.01f);
    EXPECT_NEAR(okRect->AnchoredPosition().x, -270, 0.01f);
}

TEST(RectTransform, ReparentingIsNoticedAndScaleAndRotationCount) {
    UiHarness ui(1920, 1080);
    GameObject* canvas = ui.MakeCanvas();
    GameObject* left = ui.MakeRect(canvas, "Left", {0, 0.5f}, {200, 0}, {400, 400});
    GameObject* right = ui.MakeRect(canvas, "Right", {1, 0.5f}, {-200, 0}, {400, 400});
    GameObject* dot = ui.MakeRect(left, "Dot", {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* r = dot->GetComponent<RectTransform>();
    EXPECT_NEAR(r->ScreenCenter().x, 400, 0.01f);
    dot->GetTransform().SetParent(&right->GetTransform(), false);
    EXPECT_NEAR(r->ScreenCenter().x, 1520, 0.01f);

    // A spinner turned a quarter about its forward axis and doubled.
    GameObject* bar = ui.MakeRect(canvas, "Bar", {0.5f, 0.5f}, {0, 0}, {200, 20});
    bar->GetTransform().SetLocalEulerAngles({0, 0, 90});
    bar->GetTransform().SetLocalScale({2, 2, 1});
    const Rect screen = bar->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(screen.width, 40, 0.05f);
    EXPECT_NEAR(screen.height, 400, 0.05f);
    EXPECT_TRUE(bar->GetComponent<RectTransform>()->ContainsScreenPoint({960, 740}));
    EXPECT_FALSE(bar->GetComponent<RectTransform>()->ContainsScreenPoint({1040, 540}));
}

// A canvas carried by an object of the world (the player's own interface, under a body that
// walks, turns and is scaled) still covers the screen, however the object moves after it was
// laid out.
TEST(RectTransform, ACanvasUnderAMovingObjectStaysOverTheScreen) {
    UiHarness ui(1920, 1080);
    GameObject* body = GameObject::Create("Body");
    body->GetTransform().SetPosition({3, 1, -2});
    body->GetTransform().SetEulerAngles({0, 200, 0});
    body->GetTransform().SetLocalScale({2, 2, 2});
    GameObject* canvas = ui.MakeCanvas("Hud");
    canvas->GetTransform().SetParent(&body->GetTransform(), false);
    GameObject* panel = ui.MakeRect(canvas, "Status", {1, 0.5f}, {-200, 0}, {400, 100});
    auto* rect = panel->GetComponent<RectTransform>();
    const Rect want{1320, 490, 400, 100};
    ExpectRect(rect->ScreenRect(), want, "laid out under a turned body");

    // columns: the body's turn in degrees about y, then about x (a look down), position
    const struct {
        float yaw, pitch;
        Vector3 at;
    } moves[] = {{90, 0, {0, 0, 5}}, {-30, 20, {-8, 3, 1}}, {180, -45, {1, 1, 1}}};
    for (const auto& m : moves) {
        body->GetTransform().SetPosition(m.at);
        body->GetTransform().SetEulerAngles({m.pitch, m.yaw, 0});
        ui.H().Frame();
        ExpectRect(rect->ScreenRect(), want, "after the body turned " + std::to_string(m.yaw));
        EXPECT_TRUE(rect->ContainsScreenPoint({1520, 540}));
    }
}

}  // namespace
}  // namespace engine::testing
