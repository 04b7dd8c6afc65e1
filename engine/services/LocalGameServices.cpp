/*
 * Keeps best scores and achievement unlock times in one JSON file and plays the part of an online
 * service on top of it. The constructor settles the file path, then who holds the lock, then loads
 * the records into two maps. Reports change those maps and each accepted change is saved at once,
 * while the screen calls only set a state and need initialisation to have finished. Two flags
 * decided during construction, one for a file in use elsewhere and one for a damaged file that
 * could not be moved, turn saving off for the life of the object.
 */
#include "engine/services/LocalGameServices.h"

#include "engine/core/AtomicFile.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/ReadFile.h"
#include "engine/core/Runtime.h"
#include "engine/services/DateTime.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Blanks around a name are trimmed and empty names dropped, so " gold, ,silver," gives "gold" and
// "silver". Blanks inside a name stay, and so do repeated names.
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string name;
    while (std::getline(in, name, ',')) {
        // For a name of blanks only, the search returns npos and this erases everything; the next
        // line then computes npos + 1, which is 0, and erases from the start of an already empty
        // string.
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        if (!name.empty()) {
            out.push_back(name);
        }
    }
    return out;
}

// Reads {"leaderboards": {name: best score}, "achievements": {name: unlock time}} (either may
// be absent) into `best` and `unlocked`, all or nothing. Anything else is damage, described in
// `problem` by its place in the file.
bool ParseRecords(const std::string& text, std::map<std::string, int64_t>& best,
                  std::map<std::string, std::string>& unlocked, std::string& problem) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        problem = e.what();
        return false;
    }
    if (!doc.is_object()) {
        problem = "expected a JSON object";
        return false;
    }
    // Filled first and moved out only once both sections have passed, so a fault in the
    // achievements does not leave the caller with scores from the same file.
    std::map<std::string, int64_t> scores;
    std::map<std::string, std::string> times;
    if (doc.contains("leaderboards")) {
        const json& boards = doc["leaderboards"];
        if (!boards.is_object()) {
            problem = "/leaderboards: expected an object of best scores by leaderboard name";
            return false;
        }
        for (const auto& [name, value] : boards.items()) {
            // Past INT64_MAX the parser keeps an unsigned number, which would wrap if read.
            if (value.is_number_unsigned() &&
                value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
                problem = "/leaderboards/" + name + ": " + value.dump() +
                          " is out of range (a score is a 64-bit signed whole number)";
                return false;
            }
            // Comes after the range check because is_number_integer is true for unsigned values
            // too. A number written with a fraction, such as 12.0, is refused here.
            if (!value.is_number_integer()) {
                problem = "/leaderboards/" + name + ": expected a whole number";
                return false;
            }
            scores[name] = value.get<int64_t>();
        }
    }
    if (doc.contains("achievements")) {
        const json& achievements = doc["achievements"];
        if (!achievements.is_object()) {
            problem = "/achievements: expected an object of unlock times by achievement name";
            return false;
        }
        for (const auto& [name, value] : achievements.items()) {
            if (!value.is_string()) {
                problem = "/achievements/" + name + ": expected the unlock time";
                return false;
            }
            times[name] = value.get<std::string>();
        }
    }
    best = std::move(scores);
    unlocked = std::move(times);
    return true;
}

// The settings lock of the running game when another game holds it and `file` lies in the
// same data folder, else null.
const FileLock* SettingsHeldElsewhere(const fs::path& file) {
    // Without a runtime there is no settings store to ask, and the caller goes on to claim the
    // records file itself.
    Runtime* rt = Runtime::TryCurrent();
    if (!rt || !rt->Store().Lock().InUseElsewhere()) {
        return nullptr;
    }
    // The returned lock belongs to the runtime's store; the caller only borrows it. Folders are
    // compared as the paths are written.
    return rt->Store().File().parent_path() == file.parent_path() ? &rt->Store().Lock() : nullptr;
}

// Without a runtime the clock stands at 0, so a positive initialisation delay does not run out.
double RuntimeNow() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->GetTime().realtimeSinceStartup : 0.0;
}

}  // namespace

// Sets the name lists only; the delay and the empty file path keep their defaults, and the
// constructor turns the empty path into the one in the persistent data folder.
LocalGameServicesOptions LocalGameServicesOptions::FromSettings(const ProjectSettings& settings) {
    LocalGameServicesOptions o;
    o.leaderboards = SplitNames(settings.Value("gameServices.leaderboards"));
    o.achievements = SplitNames(settings.Value("gameServices.achievements"));
    return o;
}

// Looks the module up on every call; without a current runtime the result is null, so callers
// check it before use.
IGameServices* GameServices::Service() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->GetModule<IGameServices>() : nullptr;
}

LocalGameServices::LocalGameServices(LocalGameServicesOptions options)
    : m_options(std::move(options)) {
    m_file = m_options.file.empty()
                 ? fs::path(Application::PersistentDataPath()) / "game_services.json"
                 : m_options.file;
    // The settings lock is asked first: when another game holds it, no lock is created for the
    // records, and m_lock stays null.
    if (const FileLock* settings = SettingsHeldElsewhere(m_file)) {
        m_inUse = true;
        m_heldThrough = settings->LockFile();
    } else {
        m_lock = std::make_unique<FileLock>(m_file);
        m_inUse = m_lock->InUseElsewhere();
        m_heldThrough = m_lock->LockFile();
    }
    // Must come last, since loading depends on m_file and on m_inUse to know whether it may tidy
    // up or move files.
    Load();
}

// Sets a deadline that OnFrameStart checks: called at 2.0 seconds with the default delay of 0.5,
// it falls due at 2.5. Calling again while waiting does not push the deadline back, and calling
// once initialised does nothing.
void LocalGameServices::Initialize() {
    if (!m_initialized && !m_initializeAt) {
        m_initializeAt = RuntimeNow() + m_options.initializeDelay;
    }
}

void LocalGameServices::OnFrameStart() {
    // The small tolerance lets a frame that lands on the deadline count even if floating-point
    // rounding leaves the clock a hair below it.
    if (m_initializeAt && RuntimeNow() + 1e-9 >= *m_initializeAt) {
        m_initialized = true;
        m_initializeAt.reset();
    }
}

void LocalGameServices::ShowLeaderboardUI() {
    if (!m_initialized) {
        Log::Warning("Game services: the leaderboard screen needs the services initialised");
        return;
    }
    m_screen = ScreenKind::Leaderboard;
}

void LocalGameServices::ShowAchievementsUI() {
    if (!m_initialized) {
        Log::Warning("Game services: the achievements screen needs the services initialised");
        return;
    }
    m_screen = ScreenKind::Achievements;
}

bool LocalGameServices::Knows(const std::vector<std::string>& names,
                              const std::string& name) const {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Accepted whether or not initialisation has finished. With a best of 120, reporting 120 or 90
// changes nothing and writes no file, while 150 is stored and saved. The first score for a
// leaderboard is stored whatever its value, zero and negatives included.
void LocalGameServices::ReportScore(int64_t score, const std::string& leaderboard) {
    if (!Knows(m_options.leaderboards, leaderboard)) {
        Log::Warning(Format("Game services: unknown leaderboard '{0}'; score {1} dropped",
                            leaderboard, score));
        return;
    }
    auto it = m_best.find(leaderboard);
    if (it != m_best.end() && it->second >= score) {
        return;
    }
    m_best[leaderboard] = score;
    Save();
}

void LocalGameServices::UnlockAchievement(const std::string& achievement) {
    if (!Knows(m_options.achievements, achievement)) {
        Log::Warning(Format("Game services: unknown achievement '{0}'", achievement));
        return;
    }
    if (m_unlocked.count(achievement)) {
        return;  // the first unlock time stands
    }
    // Stored as universal time text, so the record does not depend on the machine's time zone.
    m_unlocked[achievement] = DateTime::UtcNow().ToIsoUtc();
    Save();
}

// An empty result means no score is recorded, which differs from a recorded score of 0.
std::optional<int64_t> LocalGameServices::BestScore(const std::string& leaderboard) const {
    auto it = m_best.find(leaderboard);
    return it != m_best.end() ? std::optional<int64_t>(it->second) : std::nullopt;
}

bool LocalGameServices::IsUnlocked(const std::string& achievement) const {
    return m_unlocked.count(achievement) != 0;
}

std::vector<LocalGameServices::LeaderboardRecord> LocalGameServices::Leaderboards() const {
    std::vector<LeaderboardRecord> out;
    for (const std::string& name : m_options.leaderboards) {
        out.push_back({name, BestScore(name)});
    }
    return out;
}

// Walks the configured names rather than the stored ones. A record whose name is no longer
// configured is not listed, yet it stays in m_unlocked and is written back by the next save.
std::vector<LocalGameServices::AchievementRecord> LocalGameServices::Achievements() const {
    std::vector<AchievementRecord> out;
    for (const std::string& name : m_options.achievements) {
        auto it = m_unlocked.find(name);
        out.push_back({name, it != m_unlocked.end(), it != m_unlocked.end() ? it->second : ""});
    }
    return out;
}

// Ends in one of three states: records loaded, empty with saving allowed, or empty with saving
// blocked. A missing file is the normal first run and gives no warning.
void LocalGameServices::Load() {
    std::error_code ec;
    // Temporary files are removed only when this game holds the file; otherwise they could belong
    // to a write the other game is making right now.
    if (m_inUse) {
        Log::Error(
            Format("Game services: '{0}' is in use by another running copy of the game "
                   "(it holds '{1}'); this copy reads it but saves nothing",
                   m_file.string(), m_heldThrough.string()));
    } else {
        // Left behind by interrupted writes, never newer than a complete file.
        RemoveLeftoverTemporaryFiles(m_file);
    }
    if (!fs::exists(m_file, ec)) {
        return;
    }
    std::string problem;
    // Measured before reading: a huge file is not even read.
    const uintmax_t size = fs::file_size(m_file, ec);
    // A file of exactly 1,048,576 bytes is still read. If the size cannot be found, the read below
    // is tried anyway and supplies the problem text.
    if (!ec && size > kMaxFileBytes) {
        problem = Format("the file is {0} bytes, more than the {1} bytes of records the game reads",
                         size, kMaxFileBytes);
    } else if (const FileContents contents = ReadFile(m_file, kMaxFileBytes); !contents) {
        problem = "the file " + contents.Problem();
    } else if (ParseRecords(contents.bytes, m_best, m_unlocked, problem)) {
        return;
    }
    if (m_inUse) {
        // The game that holds the file deals with it; this one only reads.
        Log::Warning(Format("Game services: '{0}' cannot be read ({1}); starting empty",
                            m_file.string(), problem));
        return;
    }
    // The damaged file has to leave its place before play goes on, because the next save writes a
    // full new file to the same path.
    const MoveAsideResult moved = MoveFileAside(m_file, ".unreadable");
    if (!moved) {
        m_protectFile = true;
        Log::Error(
            Format("Game services: '{0}' cannot be read ({1}) nor moved to '{2}' ({3}); "
                   "the service starts empty and will not overwrite the file",
                   m_file.string(), problem, moved.aside.string(), moved.error.message()));
        return;
    }
    Log::Warning(Format("Game services: '{0}' cannot be read ({1}); moved to '{2}', starting empty",
                        m_file.string(), problem, moved.aside.string()));
}

// Rebuilds the whole document from both maps, so what is on disk is replaced, not merged. Both
// sections are written even when empty. When saving is blocked, the change still counts in memory
// until the game ends.
void LocalGameServices::Save() {
    if (m_inUse) {
        Log::Error(
            Format("Game services: not saved: '{0}' is in use by another running copy of "
                   "the game",
                   m_file.string()));
        return;
    }
    if (m_protectFile) {
        Log::Error(
            Format("Game services: not saved: '{0}' holds unreadable records that are "
                   "kept as they are",
                   m_file.string()));
        return;
    }
    json doc = {{"leaderboards", json::object()}, {"achievements", json::object()}};
    for (const auto& [name, score] : m_best) {
        doc["leaderboards"][name] = score;
    }
    for (const auto& [name, at] : m_unlocked) {
        doc["achievements"][name] = at;
    }
    // On failure the records stay in memory and the next change writes them again.
    if (const FileWriteResult result = WriteFileAtomically(m_file, doc.dump(2) + "\n"); !result) {
        Log::Error(Format("Game services: not saved: {0}", result.error));
    }
}

}  // namespace engine
