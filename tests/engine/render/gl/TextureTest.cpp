/*
 * Checks how picture files and JSON descriptions turn into Texture objects, and how their mistakes
 * are reported. Each test writes its content into a temporary directory and loads it through the
 * resource cache of a harness made for that one load. Valid content is judged by single pixels or
 * by sums over many, broken content by a null result and the text of the first error. The error
 * list belongs to the test, which empties it before a load whose errors it inspects.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cmath>
#include <fstream>
#include <string>

#include "engine/core/ResourceCache.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace engine::testing {
namespace {

class Pictures : public ::testing::Test {
protected:
    // Lays down a content root that names no scenes. The temporary stream closes at the end of its
    // statement, so the text is on disk before a harness reads it; the writes in the tests rely on
    // the same.
    void SetUp() override {
        std::filesystem::create_directories(dir / "Pictures");
        std::ofstream(dir / "settings.json") << R"({"kind": "Settings", "scenes": []})";
    }
    // A new harness for each call lets a test rewrite one file name and load it again. The path
    // carries no extension. The cast gives null for a failed load as well as for a resource of
    // another type, and the shared pointer keeps the texture alive after the harness has gone.
    std::shared_ptr<Texture> Load(const std::string& path, std::vector<ContentError>& errors) {
        HarnessOptions o;
        o.contentDir = dir.Path();
        SceneHarness h(o);
        return std::dynamic_pointer_cast<Texture>(
            h.Rt().GetResources().Load(path, AssetType::Of<Texture>(), errors));
    }
    TempDir dir;
};

TEST_F(Pictures, PngFilesLoadWithTheirPixelsAndName) {
    // 2 × 2: red, green / blue, white; rows from the top.
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    // The last argument is the row stride: 2 pixels of 4 bytes make 8.
    ASSERT_TRUE(stbi_write_png((dir / "Pictures/Pistol.png").c_str(), 2, 2, 4, px, 8));
    std::vector<ContentError> errors;
    auto tex = Load("Pictures/Pistol", errors);
    ASSERT_TRUE(tex) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_EQ(tex->Name(), "Pistol");
    EXPECT_EQ(tex->Width(), 2);
    // Row 0 is the top one, so (1, 0) is the second pixel written, the green one.
    EXPECT_EQ(tex->GetPixel(1, 0), Color(0, 1, 0, 1));
    EXPECT_NEAR(tex->GetPixel(1, 1).a, 128.0f / 255.0f, 1e-6f);

    // Plain text under a picture's extension gets as far as the decoder, and must end in one error
    // that names the file.
    std::ofstream(dir / "Pictures/Broken.png") << "not a picture";
    errors.clear();
    EXPECT_FALSE(Load("Pictures/Broken", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ToString().find("Broken.png"), std::string::npos);
    EXPECT_NE(errors[0].problem.find("not a readable picture"), std::string::npos);
}

TEST_F(Pictures, DescribedPicturesArePaintedAndCheckedField) {
    std::ofstream(dir / "Pictures/Target.json") << R"({
        "kind": "Texture", "width": 64, "height": 32, "background": "#808080",
        "layers": [{"shape": "Circle", "radius": 0.4, "color": "#FF0000"},
                   {"shape": "Ring", "center": [0.5, 0.5], "radius": 0.25, "thickness": 0.1,
                    "color": "#FFFFFF"}],
        "border": [4, 4, 4, 4]})";
    std::vector<ContentError> errors;
    auto tex = Load("Pictures/Target", errors);
    ASSERT_TRUE(tex) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_EQ(tex->Width(), 64);
    EXPECT_EQ(tex->Height(), 32);
    // Later layers cover earlier ones, and radii here scale with the height of 32. The circle
    // reaches 0.4 x 32 = 12.8 pixels, so the centre is red; the ring at 0.25 x 32 = 8 pixels lies
    // inside it and still shows white. Pixel (1, 1) is beyond both and keeps the background, where
    // hex 80 is 128.
    EXPECT_EQ(tex->GetPixel(32, 16), Color(1, 0, 0, 1));  // the centre is red
    EXPECT_EQ(tex->GetPixel(32, 8), Color(1, 1, 1, 1));   // the ring, 8 pixels up
    EXPECT_EQ(tex->GetPixel(1, 1), Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1));
    EXPECT_EQ(tex->border[2], 4.0f);

    // columns: broken description, the place and problem reported
    const std::pair<const char*, const char*> bad[] = {
        {R"({"kind": "Texture", "width": 0})", "/width: a picture is 1 to 4096 pixels"},
        {R"({"kind": "Texture", "border": [1, 2]})",
         "/border: expected [left, bottom, right, top]"},
        {R"({"kind": "Texture", "layers": [{"shape": "Star"}]})", "/layers/0/shape"},
        {R"({"kind": "Texture", "colour": "#FFFFFF"})", "/colour"},
    };
    // The same file is rewritten for each row. The last row shows that an unknown key is an error
    // and is not passed over.
    for (const auto& [json, expected] : bad) {
        std::ofstream(dir / "Pictures/Bad.json") << json;
        errors.clear();
        EXPECT_FALSE(Load("Pictures/Bad", errors)) << json;
        ASSERT_FALSE(errors.empty()) << json;
        EXPECT_NE(errors[0].ToString().find(expected), std::string::npos) << errors[0].ToString();
        EXPECT_NE(errors[0].file.find("Bad.json"), std::string::npos);
    }
}

// Brightness statistics of a picture's red channel, 0 to 1.
struct Stats {
    double mean = 0.0, variance = 0.0;
};

// Covers whole columns from x0 up to but not including x1. The range must hold at least one pixel,
// as the sums are divided by the count.
Stats Measure(const Texture& t, int x0, int x1) {
    double sum = 0.0, sq = 0.0;
    int n = 0;
    for (int y = 0; y < t.Height(); ++y) {
        for (int x = x0; x < x1; ++x) {
            const double v = t.GetPixel(x, y).r;
            sum += v;
            sq += v * v;
            ++n;
        }
    }
    const double mean = sum / n;
    return {mean, sq / n - mean * mean};
}

TEST_F(Pictures, PatternsVaryAroundTheirMiddleAndTileAcrossTheEdges) {
    // A noise of white over black passes its value through: a mean near one half, a real
    // spread, the same picture for the same seed and another for another seed.
    auto noise = [](int seed, const char* shape) {
        // White over a black background makes the red channel equal to the pattern's own value,
        // which the statistics below depend on.
        return std::string(R"({"kind": "Texture", "width": 128, "height": 128, "repeat": true,
            "background": "#000000", "layers": [{"shape": ")") +
               shape + R"(", "scale": 4, "octaves": 3, "seed": )" + std::to_string(seed) +
               R"(, "color": "#FFFFFF"}]})";
    };
    std::ofstream(dir / "Pictures/Noise.json") << noise(5, "Noise");
    std::ofstream(dir / "Pictures/Again.json") << noise(5, "Noise");
    std::ofstream(dir / "Pictures/Other.json") << noise(6, "Noise");
    std::vector<ContentError> errors;
    auto tex = Load("Pictures/Noise", errors);
    ASSERT_TRUE(tex) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_TRUE(tex->repeat);
    const Stats all = Measure(*tex, 0, 128);
    EXPECT_NEAR(all.mean, 0.5, 0.12);
    EXPECT_GT(all.variance, 0.004) << "a pattern, not a flat grey";
    // Again holds the same text under another name, so equal pixels show that the description
    // decides the picture and the name does not.
    EXPECT_EQ(Load("Pictures/Again", errors)->Pixels(), tex->Pixels());
    EXPECT_NE(Load("Pictures/Other", errors)->Pixels(), tex->Pixels());
    // Seamless: the last column runs on into the first as smoothly as any two neighbours.
    double seam = 0.0, inside = 0.0;
    for (int y = 0; y < 128; ++y) {
        seam += std::abs(tex->GetPixel(127, y).r - tex->GetPixel(0, y).r);
        inside += std::abs(tex->GetPixel(63, y).r - tex->GetPixel(64, y).r);
    }
    // Both sums run over 128 rows. The seam may be twice as rough as the step between columns 63
    // and 64, plus 1.0 in total, or about 0.008 a row.
    EXPECT_LT(seam, inside * 2.0 + 1.0);

    // Streaks vary far less along x than across; grain bands do the same.
    for (const char* shape : {"Streaks", "Grain"}) {
        std::ofstream(dir / "Pictures/Lines.json") << noise(3, shape);
        auto lines = Load("Pictures/Lines", errors);
        ASSERT_TRUE(lines) << shape;
        double alongX = 0.0, alongY = 0.0;
        // Both loops end one short of the last index because each step reads the neighbour at x +
        // 1 or y + 1.
        for (int y = 0; y < 127; ++y) {
            for (int x = 0; x < 127; ++x) {
                alongX += std::abs(lines->GetPixel(x + 1, y).r - lines->GetPixel(x, y).r);
                alongY += std::abs(lines->GetPixel(x, y + 1).r - lines->GetPixel(x, y).r);
            }
        }
        EXPECT_GT(alongY, alongX * 2.0) << shape;
    }

    // A threshold turns the noise into patches: some fully covered, most not at all.
    std::ofstream(dir / "Pictures/Clouds.json") << R"({"kind": "Texture", "width": 64,
        "height": 64, "layers": [{"shape": "Noise", "scale": 3, "octaves": 4, "threshold": 0.65,
        "softness": 0.05, "color": "#FFFFFF"}]})";
    auto clouds = Load("Pictures/Clouds", errors);
    ASSERT_TRUE(clouds);
    // No background is given, so alpha shows the coverage itself. Only exact 0 and 1 are counted;
    // pixels in the soft band around the threshold belong to neither.
    int clear = 0, covered = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float a = clouds->GetPixel(x, y).a;
            clear += a == 0.0f ? 1 : 0;
            covered += a == 1.0f ? 1 : 0;
        }
    }
    // More than 2048 of the 4096 pixels must be fully clear, while a little over 20 fully covered
    // ones are enough.
    EXPECT_GT(clear, 64 * 64 / 2);
    EXPECT_GT(covered, 20);

    // columns: broken pattern, the place and problem reported
    const std::pair<const char*, const char*> bad[] = {
        {R"({"kind": "Texture", "layers": [{"shape": "Noise", "scale": 0}]})",
         "/layers/0/scale: a pattern has 1 to 256 cells"},
        {R"({"kind": "Texture", "layers": [{"shape": "Grain", "octaves": 9}]})",
         "/layers/0/octaves: a pattern has 1 to 8 octaves"},
        {R"({"kind": "Texture", "layers": [{"shape": "Circle"}, {"shape": "Noise",
             "softness": 0}]})",
         "/layers/1/softness"},
        {R"({"kind": "Texture", "repeat": "yes"})", "/repeat"},
    };
    // The row with two layers checks that the reported index is that of the faulty layer, counted
    // from 0.
    for (const auto& [json, expected] : bad) {
        std::ofstream(dir / "Pictures/Bad.json") << json;
        errors.clear();
        EXPECT_FALSE(Load("Pictures/Bad", errors)) << json;
        ASSERT_FALSE(errors.empty()) << json;
        EXPECT_NE(errors[0].ToString().find(expected), std::string::npos) << errors[0].ToString();
        EXPECT_NE(errors[0].file.find("Bad.json"), std::string::npos);
    }
}

// Tiling is checked in both directions and on pictures that are not square, where an edge could be
// joined up for one axis only.
TEST_F(Pictures, EveryPatternTilesAcrossBothEdgesOfAnyShapeOfPicture) {
    // columns: shape, width, height, cells across
    struct Case {
        const char* shape;
        int width, height, scale;
    };
    // Some sizes do not divide evenly: 96 pixels over 5 cells make 19.2 each, so a pattern cannot
    // pass by having cells of whole pixels.
    const Case cases[] = {{"Noise", 128, 128, 4}, {"Noise", 96, 64, 5},   {"Streaks", 128, 128, 4},
                          {"Streaks", 64, 96, 3}, {"Grain", 128, 128, 4}, {"Grain", 96, 64, 6}};
    for (const Case& c : cases) {
        const std::string where =
            std::string(c.shape) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
        std::ofstream(dir / "Pictures/Tile.json")
            << R"({"kind": "Texture", "width": )" << c.width << R"(, "height": )" << c.height
            << R"(, "repeat": true, "background": "#000000", "layers": [{"shape": ")" << c.shape
            << R"(", "scale": )" << c.scale
            << R"(, "octaves": 3, "seed": 11, "color": "#FFFFFF"}]})";
        std::vector<ContentError> errors;
        auto t = Load("Pictures/Tile", errors);
        ASSERT_TRUE(t) << where << (errors.empty() ? "" : errors[0].ToString());
        ASSERT_EQ(t->Width(), c.width);
        ASSERT_EQ(t->Height(), c.height);
        auto v = [&](int x, int y) {
            return static_cast<double>(t->GetPixel(x, y).r);
        };
        // Each seam against the mean step between neighbours inside, in the same direction.
        double seamX = 0.0, stepX = 0.0, seamY = 0.0, stepY = 0.0;
        for (int y = 0; y < c.height; ++y) {
            seamX += std::abs(v(c.width - 1, y) - v(0, y));
            for (int x = 0; x + 1 < c.width; ++x) {
                // Dividing by the number of steps in a row leaves one mean step per row. Summed
                // over the rows, that compares directly with seamX, which also adds one step per
                // row.
                stepX += std::abs(v(x + 1, y) - v(x, y)) / (c.width - 1);
            }
        }
        for (int x = 0; x < c.width; ++x) {
            seamY += std::abs(v(x, c.height - 1) - v(x, 0));
            for (int y = 0; y + 1 < c.height; ++y) {
                stepY += std::abs(v(x, y + 1) - v(x, y)) / (c.height - 1);
            }
        }
        // A flat picture has no seams at all and would pass the two checks below, so some
        // variation is required first.
        EXPECT_GT(stepX + stepY, 0.01) << where << ": a pattern, not a flat fill";
        // The seam may be up to twice the mean step; the added 0.05 leaves room where a pattern
        // hardly changes in that direction.
        EXPECT_LT(seamX, stepX * 2.0 + 0.05) << where << ": the left and right edges";
        EXPECT_LT(seamY, stepY * 2.0 + 0.05) << where << ": the top and bottom edges";
    }
}

}  // namespace
}  // namespace engine::testing
