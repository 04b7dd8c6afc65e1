#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FileLock.h"
#include "engine/core/RuntimeModule.h"
#include "engine/services/GameServices.h"

namespace engine {

class ProjectSettings;

struct LocalGameServicesOptions {
    // Seconds from Initialize to initialised (runtime real time).
    double initializeDelay = 0.5;
    // Names the service knows; others are refused with a warning.
    std::vector<std::string> leaderboards;
    std::vector<std::string> achievements;
    // The store; empty: "game_services.json" in the persistent data folder.
    std::filesystem::path file;

    // "gameServices.leaderboards" and "gameServices.achievements": names separated by commas.
    static LocalGameServicesOptions FromSettings(const ProjectSettings& settings);
};

// Game services kept on this machine: the best score of each leaderboard and the unlocked
// achievements with their times, in one JSON file written atomically after every change. A file
// that cannot be read (a wrong type or an out-of-range score included) is moved aside with a
// warning, to a numbered name beside the earlier copies, and the service starts empty; when it
// cannot be moved, an error says so and the file is never overwritten. Like the settings store
// it claims its file (FileLock): a second game on the same data folder is told with an error
// that the file is in use, reads it, and never writes it. A game whose settings store found its
// file in use does not claim this one either, so that one game holds the whole folder.
//
// Its screens are state only (ShownScreen() and the records); whatever draws them calls
// CloseScreen for the player.
class LocalGameServices final : public RuntimeModule, public IGameServices {
public:
    enum class ScreenKind : uint8_t { None, Leaderboard, Achievements };
    struct AchievementRecord {
        std::string name;
        bool unlocked = false;
        std::string unlockedAt;  // ISO 8601, universal time
    };
    struct LeaderboardRecord {
        std::string name;
        std::optional<int64_t> best;
    };

    // Every change rewrites and syncs the whole file on the main thread, so a file above this
    // size is refused (kept aside, unread); the game's records take a few hundred bytes.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    explicit LocalGameServices(LocalGameServicesOptions options);

    void Initialize() override;
    bool IsInitialized() const override { return m_initialized; }
    void ShowLeaderboardUI() override;
    void ShowAchievementsUI() override;
    void ReportScore(int64_t score, const std::string& leaderboard) override;
    void UnlockAchievement(const std::string& achievement) override;

    ScreenKind ShownScreen() const { return m_screen; }
    void CloseScreen() { m_screen = ScreenKind::None; }
    std::optional<int64_t> BestScore(const std::string& leaderboard) const;
    bool IsUnlocked(const std::string& achievement) const;
    // Every known leaderboard and achievement, in the configured order, for the screens.
    std::vector<LeaderboardRecord> Leaderboards() const;
    std::vector<AchievementRecord> Achievements() const;
    const std::filesystem::path& File() const { return m_file; }

    void OnFrameStart() override;

private:
    bool Knows(const std::vector<std::string>& names, const std::string& name) const;
    void Load();
    void Save();

    LocalGameServicesOptions m_options;
    std::filesystem::path m_file;
    // Null when the folder's settings are held by another game.
    std::unique_ptr<FileLock> m_lock;
    // Another running game holds the file (or the folder): this one writes nothing.
    bool m_inUse = false;
    std::filesystem::path m_heldThrough;  // the lock file that says so
    bool m_initialized = false;
    std::optional<double> m_initializeAt;
    ScreenKind m_screen = ScreenKind::None;
    std::map<std::string, int64_t> m_best;
    std::map<std::string, std::string> m_unlocked;
    // The file on disk could not be read nor moved aside; it is never overwritten.
    bool m_protectFile = false;
};

}  // namespace engine
