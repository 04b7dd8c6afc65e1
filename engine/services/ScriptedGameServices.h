#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/services/GameServices.h"

namespace engine {

// Game services for tests: records every call ("ReportScore leaderboard_levels 9",
// "UnlockAchievement sniper_master", "Initialize", "ShowLeaderboardUI") and is initialised when
// the test says so.
class ScriptedGameServices final : public RuntimeModule, public IGameServices {
public:
    void Initialize() override { calls.push_back("Initialize"); }
    bool IsInitialized() const override { return initialized; }
    void ShowLeaderboardUI() override { calls.push_back("ShowLeaderboardUI"); }
    void ShowAchievementsUI() override { calls.push_back("ShowAchievementsUI"); }
    void ReportScore(int64_t score, const std::string& leaderboard) override {
        calls.push_back("ReportScore " + leaderboard + " " + std::to_string(score));
    }
    void UnlockAchievement(const std::string& achievement) override {
        calls.push_back("UnlockAchievement " + achievement);
    }

    bool initialized = false;
    std::vector<std::string> calls;
};

}  // namespace engine
