/*
 * Checks the text that the share button hands to the sharing service, and that a tap without such
 * a service ends in a logged warning. Both tests call static functions and load no scene.
 */
#include "game/level/ShareIntent.h"

#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "engine/services/ClipboardShare.h"

namespace range::testing {
namespace {

TEST(ShareIntentTest, TheStoreLinkIsSharedAsPlainText) {
    engine::ClipboardShare* share = nullptr;
    engine::testing::SceneHarness h(LevelOptions([&](engine::Runtime& rt) {
        // The runtime owns the module, so this pointer is good only while h lives. The memory
        // clipboard lets the test read the text back without touching the system's own clipboard.
        share = &static_cast<engine::ClipboardShare&>(rt.AddModule(
            std::make_unique<engine::ClipboardShare>(std::make_unique<engine::MemoryClipboard>())));
    }));
    const std::string expected =
        "Download Range Test from "
        "https://play.example.com/store/apps/details?id=org.example.rangetest&hl=en";
    EXPECT_EQ(ShareIntent::ShareText(), expected);
    ShareIntent::shareApp();
    EXPECT_EQ(share->GetClipboard().Text(), expected);
    EXPECT_TRUE(share->Notice());
}

TEST(ShareIntentTest, WithoutASharingServiceTheTapIsLoggedAndNothingBreaks) {
    engine::testing::SceneHarness h(LevelOptions());
    ShareIntent::shareApp();
    EXPECT_TRUE(h.Log().Contains(engine::LogLevel::Warning, "no sharing service"));
}

}  // namespace
}  // namespace range::testing
