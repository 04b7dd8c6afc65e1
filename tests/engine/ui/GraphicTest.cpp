/*
 * Checks what graphics produce, mostly without drawing: the meshes images build for partial fills
 * and sliced borders, the glyph positions of laid-out text, and the commands recorded by the
 * immediate overlay. The image tests set fields, build a mesh and measure its area, bounds and
 * picture coordinates against worked-out values. The text tests read layouts directly and use
 * layout counters to prove that unchanged text is not laid out again. Mesh and glyph positions are
 * relative to the centre of the widget's rectangle, so half the size appears in many expected
 * values.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestSupport.h"
#include "engine/ui/BuiltinFonts.h"

namespace engine::testing {
namespace {

struct FillCase {
    FillMethod method;
    // Its meaning depends on the method. Horizontal grows from the left for 0 and from the right
    // for 1, Vertical from the bottom for 0 and the top for 1; Radial360 starts at the bottom
    // centre for 0 and at the top centre for 2.
    int origin;
    bool clockwise;
    float amount;
    // Differs from amount when a sweep ends between the axes. An eighth of a turn from the top
    // centre of a 200 × 100 image meets the top edge 50 units along: a triangle of 50 × 50 / 2 =
    // 1250 out of 20000, so 0.0625, reaching x = 0.75.
    float area;            // covered share of the rectangle
    float x0, x1, y0, y1;  // bounds of what is drawn, as shares of the rectangle
};

// An image 200 × 100 wide; sweeps are by angle, so a share of a turn is not a share of area.
// columns: method, origin, clockwise, amount, area, bounds x0 x1 y0 y1
const FillCase kFills[] = {
    {FillMethod::Horizontal, 0, true, 0.25f, 0.25f, 0, 0.25f, 0, 1},
    {FillMethod::Horizontal, 1, true, 0.25f, 0.25f, 0.75f, 1, 0, 1},
    {FillMethod::Vertical, 0, true, 0.5f, 0.5f, 0, 1, 0, 0.5f},
    {FillMethod::Vertical, 1, true, 0.3f, 0.3f, 0, 1, 0.7f, 1},
    {FillMethod::Radial360, 0, true, 0.5f, 0.5f, 0, 0.5f, 0, 1},
    {FillMethod::Radial360, 0, false, 0.5f, 0.5f, 0.5f, 1, 0, 1},
    {FillMethod::Radial360, 2, true, 0.25f, 0.25f, 0.5f, 1, 0.5f, 1},
    {FillMethod::Radial360, 2, true, 0.125f, 0.0625f, 0.5f, 0.75f, 0.5f, 1},
    {FillMethod::Radial360, 3, true, 0.75f, 0.75f, 0, 1, 0, 1},
    {FillMethod::Radial90, 0, true, 0.5f, 0.25f, 0, 0.5f, 0, 1},
    {FillMethod::Radial180, 0, true, 0.5f, 0.5f, 0, 0.5f, 0, 1},
    {FillMethod::Radial360, 1, true, 0.0f, 0.0f, 0, 0, 0, 0},
    {FillMethod::Radial360, 1, true, 1.0f, 1.0f, 0, 1, 0, 1},
};

TEST(Image, FillAmountsCoverTheRightPart) {
    UiHarness ui;
    GameObject* canvas = ui.MakeCanvas();
    auto* image = ui.MakePanel(canvas, "Bar", {0, 0}, {200, 100})->GetComponent<Image>();
    image->type = ImageType::Filled;
    // Shared by all cases, so BuildMesh must replace the old contents; if it appended, the areas
    // would add up from case to case.
    UiMesh mesh;
    for (const FillCase& c : kFills) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->SetFillAmount(c.amount);
        image->BuildMesh(mesh);
        const std::string what = "method " + std::to_string(static_cast<int>(c.method)) +
                                 " origin " + std::to_string(c.origin) + " amount " +
                                 std::to_string(c.amount) + (c.clockwise ? " cw" : " ccw");
        EXPECT_NEAR(mesh.Area() / 20000.0f, c.area, 0.002f) << what;
        // An empty fill has no bounds to measure: the extremes below would keep their starting
        // values, so the case ends here.
        if (c.area == 0.0f) {
            EXPECT_TRUE(mesh.indices.empty()) << what;
            continue;
        }
        // Starts beyond any real position, so the first vertex sets all four bounds.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const auto& v : mesh.vertices) {
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y);
            y1 = std::max(y1, v.position.y);
            // Picture coordinates follow the position.
            EXPECT_NEAR(v.uv.x, (v.position.x + 100) / 200, 1e-4f) << what;
            EXPECT_NEAR(v.uv.y, (v.position.y + 50) / 100, 1e-4f) << what;
        }
        // Positions run from -100 to 100 and from -50 to 50; adding half the size and dividing by
        // the size gives shares from 0 to 1.
        EXPECT_NEAR((x0 + 100) / 200, c.x0, 1e-3f) << what;
        EXPECT_NEAR((x1 + 100) / 200, c.x1, 1e-3f) << what;
        EXPECT_NEAR((y0 + 50) / 100, c.y0, 1e-3f) << what;
        EXPECT_NEAR((y1 + 50) / 100, c.y1, 1e-3f) << what;
    }
    // Amounts outside 0 to 1 are clamped when set, so FillAmount reads back the limit.
    image->SetFillAmount(7.0f);
    EXPECT_EQ(image->FillAmount(), 1.0f);
    image->SetFillAmount(-1.0f);
    EXPECT_EQ(image->FillAmount(), 0.0f);
}

TEST(Image, SlicedPicturesKeepTheirBorders) {
    UiHarness ui;
    GameObject* canvas = ui.MakeCanvas();
    auto* image = ui.MakePanel(canvas, "Panel", {0, 0}, {300, 120})->GetComponent<Image>();
    auto sprite = std::make_shared<Texture>(32, 32);
    sprite->border = {8, 8, 8, 8};
    image->sprite = sprite;
    image->type = ImageType::Sliced;
    UiMesh mesh;
    image->BuildMesh(mesh);
    // Three columns by three rows of quads, each with four vertices of its own. The test must stop
    // on another count, since vertices are read by index below.
    ASSERT_EQ(mesh.vertices.size(), 9u * 4u);
    // First quad: the lower-left corner, at the picture's border size.
    EXPECT_FLOAT_EQ(mesh.vertices[2].position.x - mesh.vertices[0].position.x, 8.0f);
    // A border of 8 in a picture 32 wide is 8 / 32 = 0.25 of its width, however large the panel
    // is.
    EXPECT_FLOAT_EQ(mesh.vertices[2].uv.x, 0.25f);
    // The nine quads together cover the panel once, with neither gaps nor overlaps.
    EXPECT_NEAR(mesh.Area(), 300.0f * 120.0f, 0.5f);
}

class TextLayoutTest : public ::testing::Test {
protected:
    Text* Label(const std::string& s, Vector2 size, int fontSize = 40) {
        GameObject* go = ui.MakeRect(canvas, "Label", {0.5f, 0.5f}, {0, 0}, size);
        auto* t = go->AddComponent<Text>();
        t->SetFontSize(fontSize);
        t->SetText(s);
        return t;
    }
    UiHarness ui{1920, 1080};
    // Has to stay below ui, because members are initialized in the order they are declared.
    GameObject* canvas = ui.MakeCanvas();
};

TEST_F(TextLayoutTest, WrapsAtSpacesAlignsAndReportsWhatDoesNotFit) {
    // Line breaks and widths below come from the font's glyphs, so without the font the later
    // checks would mean nothing.
    ASSERT_TRUE(BuiltinFont(false).HasOutlines()) << "DejaVu Sans is missing";
    Text* t = Label("Hit all three plates before the time runs out", {400, 300});
    const TextLayout& a = t->Layout();
    EXPECT_GE(a.lineCount, 2);
    EXPECT_LE(a.width, 400.0f);
    EXPECT_FALSE(a.IsCutOff());
    // Every line starts at the left edge and no word is split.
    std::vector<float> starts;
    for (size_t i = 0; i < a.glyphs.size(); ++i) {
        // A change of baseline marks the first glyph of a new line, and its pen position is where
        // that line starts.
        if (i == 0 || a.glyphs[i].baseline != a.glyphs[i - 1].baseline) {
            starts.push_back(a.glyphs[i].penX);
        }
    }
    for (float s : starts) {
        // Half of the 400 wide rectangle, to the left of its centre.
        EXPECT_FLOAT_EQ(s, -200.0f);
    }

    // Too little height: lines are dropped and the label says so.
    Text* small = Label("LEVEL COMPLETE AND MORE WORDS", {150, 50});
    // A width of 150 forces the words onto several lines, but a height of 50 has no room for a
    // second one at font size 40.
    EXPECT_TRUE(small->IsCutOff());
    EXPECT_TRUE(small->Layout().truncated);
    // Not wrapping, a long line sticks out.
    Text* wide = Label("00:00 / 00:00 / 00:00", {100, 60});
    wide->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_TRUE(wide->Layout().overflowsWidth);
    EXPECT_GT(wide->PreferredWidth(), 100.0f);

    // Centred in both directions: the glyph run is centred on the rectangle.
    Text* centred = Label("OK", {300, 200});
    centred->SetAlignment(TextAnchor::MiddleCenter);
    const TextLayout& c = centred->Layout();
    ASSERT_EQ(c.glyphs.size(), 2u);
    const float left = c.glyphs.front().penX;
    // The run starts half its width to the left of 0, the centre of the rectangle.
    EXPECT_NEAR(left + c.width * 0.5f, 0.0f, 0.01f);
    // The exact baseline depends on the font's metrics, so it is only held to within one text
    // height of the centre.
    EXPECT_LT(c.glyphs.front().baseline, 0.0f + c.height);
    EXPECT_GT(c.glyphs.front().baseline, -c.height);
}

TEST_F(TextLayoutTest, OnlyChangedTextIsShapedAgain) {
    Text* a = Label("5", {200, 60});
    Text* b = Label("/5", {200, 60});
    // Both labels get their first layout here, so the counts taken next show only later work.
    ui.H().Frame();
    const uint64_t aBefore = a->LayoutCount();
    const uint64_t bBefore = b->LayoutCount();
    a->SetText("4");
    b->SetText("/5");  // the same text again
    ui.H().Frame();
    EXPECT_EQ(a->LayoutCount(), aBefore + 1);
    EXPECT_EQ(b->LayoutCount(), bBefore);
    // The count is shared by all graphics; after a frame no change may be left waiting.
    EXPECT_EQ(Graphic::DirtyCount(), 0u);
    // A new size reshapes it too.
    b->Rect().SetSizeDelta({20, 60});
    ui.H().Frame();
    EXPECT_EQ(b->LayoutCount(), bBefore + 1);
}

TEST(Overlay, RecordsLabelsAndClicksButtonsInScreenPixelsFromTheTop) {
    UiHarness ui(1280, 720);
    struct Hud final : Component {
        int clicks = 0;
        void OnGUI() override {
            GuiStyle s;
            s.alignment = TextAnchor::MiddleLeft;
            Overlay::Label({10, 10, 400, 40}, "16.6667 ms\n60 fps", s);
            // True only in the call that sees the finished click, so each click adds exactly one.
            if (Overlay::Button({100, 600, 200, 80}, "Retry")) {
                ++clicks;
            }
        }
    };
    Hud* hud = GameObject::Create("Hud")->AddComponent<Hud>();
    ui.H().Frame();
    const OverlayCommand* label = ui.overlay->FindText("fps");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->rect, (Rect{10, 10, 400, 40}));
    EXPECT_EQ(label->style.alignment, TextAnchor::MiddleLeft);
    // Commands are stored in the order of the calls, label first, which is why the button is read
    // at index 1 below.
    ASSERT_EQ(ui.overlay->Commands().size(), 2u);
    // The button's rectangle is y 600..680 from the top, that is 40..120 from the bottom.
    ui.pointer->MouseDown({200, 80});
    // Pointer y = 80 is 720 - 80 = 640 from the top, the middle of the button.
    EXPECT_TRUE(ui.overlay->Commands()[1].pressed);
    ui.pointer->MouseUp({200, 80});
    EXPECT_EQ(hud->clicks, 1);
    // Pressed outside and released inside: no click.
    ui.pointer->MouseDown({200, 300});
    // The press at y = 300 was 420 from the top, above the button, so this release has no press to
    // complete.
    ui.pointer->MouseUp({200, 80});
    EXPECT_EQ(hud->clicks, 1);
}

}  // namespace
}  // namespace engine::testing
