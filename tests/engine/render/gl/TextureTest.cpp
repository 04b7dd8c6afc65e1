#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <fstream>

#include "engine/core/ResourceCache.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace engine::testing {
namespace {

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "Pictures");
        std::ofstream(dir / "settings.json") << R"({"kind": "Settings", "scenes": []})";
    }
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
    ASSERT_TRUE(stbi_write_png((dir / "Pictures/Pistol.png").c_str(), 2, 2, 4, px, 8));
    std::vector<ContentError> errors;
    auto tex = Load("Pictures/Pistol", errors);
    ASSERT_TRUE(tex) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_EQ(tex->Name(), "Pistol");
    EXPECT_EQ(tex->Width(), 2);
    EXPECT_EQ(tex->GetPixel(1, 0), Color(0, 1, 0, 1));
    EXPECT_NEAR(tex->GetPixel(1, 1).a, 128.0f / 255.0f, 1e-6f);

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
    for (const auto& [json, expected] : bad) {
        std::ofstream(dir / "Pictures/Bad.json") << json;
        errors.clear();
        EXPECT_FALSE(Load("Pictures/Bad", errors)) << json;
        ASSERT_FALSE(errors.empty()) << json;
        EXPECT_NE(errors[0].ToString().find(expected), std::string::npos) << errors[0].ToString();
        EXPECT_NE(errors[0].file.find("Bad.json"), std::string::npos);
    }
}

}  // namespace
}  // namespace engine::testing
