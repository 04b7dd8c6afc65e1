#include "engine/services/LocalGameServices.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

class LocalGameServicesTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    // A (re)start of the game on the same data folder.
    void Start() {
        std::unique_ptr<TempDir> keepDir = std::move(dataDir);
        h.reset();
        if (!keepDir) {
            keepDir = std::make_unique<TempDir>();
        }
        dataDir = std::move(keepDir);
        HarnessOptions o = CalendarOptions(0, [this](Runtime& rt) {
            LocalGameServicesOptions g;
            g.leaderboards = {"leaderboard_levels"};
            g.achievements = {"training_begin", "sniper_master"};
            services = &static_cast<LocalGameServices&>(
                rt.AddModule(std::make_unique<LocalGameServices>(g)));
        });
        o.dataDir = dataDir->Path();
        h = std::make_unique<SceneHarness>(std::move(o));
    }
    nlohmann::json StoredFile() const {
        std::ifstream in(services->File());
        return nlohmann::json::parse(in);
    }

    std::unique_ptr<TempDir> dataDir;
    std::unique_ptr<SceneHarness> h;
    LocalGameServices* services = nullptr;
};

TEST_F(LocalGameServicesTest, InitialisingTakesAMomentAndTheScreensWaitForIt) {
    services->ShowLeaderboardUI();
    EXPECT_EQ(services->ShownScreen(), LocalGameServices::ScreenKind::None);
    EXPECT_TRUE(h->Log().Contains(LogLevel::Warning, "needs the services initialised"));
    services->Initialize();
    EXPECT_FALSE(services->IsInitialized()) << "not at once";
    h->RunSeconds(0.3);
    EXPECT_FALSE(services->IsInitialized());
    h->RunSeconds(0.3);
    EXPECT_TRUE(services->IsInitialized());
    services->ShowAchievementsUI();
    EXPECT_EQ(services->ShownScreen(), LocalGameServices::ScreenKind::Achievements);
    services->ShowLeaderboardUI();
    EXPECT_EQ(services->ShownScreen(), LocalGameServices::ScreenKind::Leaderboard);
    services->CloseScreen();
    EXPECT_EQ(services->ShownScreen(), LocalGameServices::ScreenKind::None);
}

TEST_F(LocalGameServicesTest, BestScoresAndUnlocksAreKeptAcrossRestarts) {
    services->ReportScore(4, "leaderboard_levels");
    services->ReportScore(9, "leaderboard_levels");
    services->ReportScore(7, "leaderboard_levels");
    h->RunSeconds(2.0);
    services->UnlockAchievement("training_begin");
    h->RunSeconds(60.0);
    services->UnlockAchievement("training_begin");  // the first time stands
    services->ReportScore(3, "leaderboard_weekly");
    services->UnlockAchievement("secret_agent");
    EXPECT_TRUE(h->Log().Contains(LogLevel::Warning, "unknown leaderboard 'leaderboard_weekly'"));
    EXPECT_TRUE(h->Log().Contains(LogLevel::Warning, "unknown achievement 'secret_agent'"));

    EXPECT_EQ(StoredFile()["leaderboards"]["leaderboard_levels"], 9);
    EXPECT_FALSE(fs::exists(services->File().string() + ".tmp")) << "written whole, then renamed";

    Start();
    EXPECT_EQ(services->BestScore("leaderboard_levels"), 9);
    const auto achievements = services->Achievements();
    ASSERT_EQ(achievements.size(), 2u);
    EXPECT_TRUE(achievements[0].unlocked);
    EXPECT_EQ(achievements[0].unlockedAt, "2024-05-01T10:00:02Z");
    EXPECT_FALSE(achievements[1].unlocked);
    EXPECT_FALSE(services->IsUnlocked("secret_agent"));
}

TEST_F(LocalGameServicesTest, AnUnreadableStoreIsMovedAsideAndPlayGoesOn) {
    services->ReportScore(5, "leaderboard_levels");
    const fs::path file = services->File();
    {
        std::ofstream out(file, std::ios::trunc);
        out << R"({"leaderboards": {"leaderboard_levels": "nine"}})";
    }
    Start();
    EXPECT_FALSE(services->BestScore("leaderboard_levels"));
    EXPECT_TRUE(h->Log().Contains(LogLevel::Warning, "cannot be read"));
    EXPECT_TRUE(h->Log().Contains(LogLevel::Warning, "/leaderboards/leaderboard_levels"));
    EXPECT_TRUE(fs::exists(file.string() + ".unreadable")) << "nothing is thrown away";
    services->ReportScore(2, "leaderboard_levels");
    EXPECT_EQ(StoredFile()["leaderboards"]["leaderboard_levels"], 2);
}

}  // namespace
}  // namespace engine::testing
