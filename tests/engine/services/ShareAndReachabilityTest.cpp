/*
 * Checks two small platform services: sharing plain text through the clipboard with a notice that
 * expires, and the answer to whether the network can be reached. The share service is added as a
 * module in the harness setup and is then found through Sharing::Service(). Reachability has three
 * layers, tried from the top: a scoped test override, the project setting, and the probe.
 */
#include <gtest/gtest.h>

#include "engine/services/ClipboardShare.h"
#include "engine/services/Reachability.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

TEST(ClipboardShareTest, APlainTextSendLandsOnTheClipboardWithANotice) {
    ClipboardShare* share = nullptr;
    HarnessOptions o;
    // Half-second frames put the end of the notice on a frame: five make 2.5 s, the sixth 3 s.
    o.frameSeconds = 0.5;
    o.setup = [&](Runtime& rt) {
        share = &static_cast<ClipboardShare&>(
            rt.AddModule(std::make_unique<ClipboardShare>(std::make_unique<MemoryClipboard>())));
    };
    // The setup runs while the harness is built, so the pointer is filled in by the next line.
    SceneHarness h(std::move(o));
    ASSERT_EQ(Sharing::Service(), share);

    SendIntent intent;
    intent.SetAction(SendIntent::kActionSend)
        .SetType("text/plain")
        .PutExtra(SendIntent::kExtraText, "Download it");
    EXPECT_TRUE(share->StartActivity(intent));
    EXPECT_EQ(share->GetClipboard().Text(), "Download it");
    EXPECT_EQ(share->Notice(), std::optional<std::string>(ClipboardShare::kNotice));
    h.RunFrames(5);
    EXPECT_TRUE(share->Notice()) << "2.5 s: still shown";
    h.Frame();
    EXPECT_FALSE(share->Notice()) << "3 s: gone";

    // action, type, text: each wrong one is refused and leaves the clipboard alone
    const std::tuple<const char*, const char*, bool> refused[] = {
        {"android.intent.action.VIEW", "text/plain", true},
        {SendIntent::kActionSend, "image/png", true},
        {SendIntent::kActionSend, "text/plain", false},
    };
    for (const auto& [action, type, withText] : refused) {
        SendIntent bad;
        bad.SetAction(action).SetType(type);
        // The last row has the right action and type but no text, which is refused as well.
        if (withText) {
            bad.PutExtra(SendIntent::kExtraText, "other");
        }
        EXPECT_FALSE(share->StartActivity(bad)) << action << " " << type;
    }
    EXPECT_EQ(share->GetClipboard().Text(), "Download it");
    // One warning for each refused intent, and none for the one accepted above.
    EXPECT_EQ(h.Log().CountOf(LogLevel::Warning), 3);
}

TEST(ReachabilityTest, TestsAndSettingsOverrideTheProbe) {
    // setting, what it gives
    const std::pair<const char*, NetworkReachability> cases[] = {
        {"online", NetworkReachability::ReachableViaLocalAreaNetwork},
        {"offline", NetworkReachability::NotReachable},
        {"auto", Reachability::Probe()},
    };
    // A fresh harness for each setting. The row for auto expects whatever the probe reports, so
    // the test passes on machines with and without a network.
    for (const auto& [setting, expected] : cases) {
        HarnessOptions o;
        o.loadSettings = false;
        o.settings.values["network.reachability"] = setting;
        SceneHarness h(std::move(o));
        EXPECT_EQ(Reachability::InternetReachability(), expected) << setting;
        {
            // Lasts until the end of the block, and the setting must count again after it.
            ScopedReachability offline(NetworkReachability::NotReachable);
            EXPECT_FALSE(Reachability::IsReachable()) << "a test override beats " << setting;
        }
        EXPECT_EQ(Reachability::InternetReachability(), expected) << "override undone";
    }
    HarnessOptions o;
    o.loadSettings = false;
    o.settings.values["network.reachability"] = "sometimes";
    SceneHarness h(std::move(o));
    // An unknown word acts like auto, but with a warning that quotes it.
    EXPECT_EQ(Reachability::InternetReachability(), Reachability::Probe());
    EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, "'sometimes' is not 'auto'"));
}

}  // namespace
}  // namespace engine::testing
