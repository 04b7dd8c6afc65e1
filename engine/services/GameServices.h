#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The calls of a platform's game-services client (leaderboards and achievements, addressed by
// the names configured in the service). Reports are fire and forget.
class IGameServices {
public:
    virtual ~IGameServices() = default;
    // Starts initialising; it completes a little later, not during this call.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ReportScore(int64_t score, const std::string& leaderboard) = 0;
    virtual void UnlockAchievement(const std::string& achievement) = 0;
};

// The game-services module installed in the current runtime, or null.
class GameServices {
public:
    static IGameServices* Service();
};

}  // namespace engine
