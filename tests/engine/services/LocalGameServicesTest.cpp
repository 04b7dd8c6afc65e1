/*
 * Exercises the local store of best scores and achievement unlocks: what is saved, what a restart
 * reads back, and what happens when the file is damaged, unreadable, too large or held by another
 * game. Each test plays on a game started by the fixture, changes the file or installs a fault
 * hook, then calls Start() again, because the file is read when the service comes up. Results are
 * checked in three places: the service's answers, the files on disk, and the number and wording of
 * log messages. A new game means a new log, so message counts after Start() cover that start
 * alone.
 */
#include "engine/services/LocalGameServices.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/ReadFile.h"

#include "ServicesTestSupport.h"
#include "support/FileText.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Runs one game at a time on a data folder that outlives it. Start() replaces the game and the
// service pointer but keeps the folder, so a pointer or reference into the old service must not be
// used after it; tests copy File() into a local path for that reason.
class LocalGameServicesTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    // A (re)start of the game on the same data folder.
    void Start() {
        // The folder is held in a local while the old game is torn down, then handed back. It is
        // empty only on the first call from SetUp(), which is when a new folder is made.
        std::unique_ptr<TempDir> keepDir = std::move(dataDir);
        // The old game has to be gone before the next one is built: a service that finds the file
        // held by another copy keeps its records in memory and does not save.
        h.reset();
        if (!keepDir) {
            keepDir = std::make_unique<TempDir>();
        }
        dataDir = std::move(keepDir);
        // The zone offset is 0, so the unlock times in the file can be compared directly with the
        // simulated UTC start plus the seconds run.
        HarnessOptions o = CalendarOptions(0, [this](Runtime& rt) {
            LocalGameServicesOptions g;
            g.leaderboards = {"leaderboard_levels"};
            g.achievements = {"training_begin", "sniper_master"};
            // The runtime owns the module; this pointer is only borrowed and is set again by each
            // start.
            services = &static_cast<LocalGameServices&>(
                rt.AddModule(std::make_unique<LocalGameServices>(g)));
        });
        o.dataDir = dataDir->Path();
        h = std::make_unique<SceneHarness>(std::move(o));
    }
    // Parses the file afresh on each call, so it shows what was really written and not what the
    // service remembers. A missing or malformed file makes the parse throw, which fails the test.
    nlohmann::json StoredFile() const {
        std::ifstream in(services->File());
        return nlohmann::json::parse(in);
    }

    // Members are destroyed in reverse order, so the harness goes before the folder it writes to.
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
    // The two runs bracket the delay: not ready after 0.3 s, ready after 0.6 s.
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
    // The highest score is in the middle, so keeping the first value (4) or the last (7) would
    // fail as well.
    services->ReportScore(9, "leaderboard_levels");
    services->ReportScore(7, "leaderboard_levels");
    h->RunSeconds(2.0);
    // Two seconds after the 10:00:00 start, which is the 10:00:02 expected after the restart. The
    // repeated call a minute later would show up as 10:01:02 if it replaced the time.
    services->UnlockAchievement("training_begin");
    h->RunSeconds(60.0);
    services->UnlockAchievement("training_begin");  // the first time stands
    services->ReportScore(3, "leaderboard_weekly");
    services->UnlockAchievement("secret_agent");
    EXPECT_TRUE(h->Log().Contains(LogLevel::Warning, "unknown leaderboard 'leaderboard_weekly'"));
    EXPECT_TRUE(h->Log().Contains(LogLevel::Warning, "unknown achievement 'secret_agent'"));

    EXPECT_EQ(StoredFile()["leaderboards"]["leaderboard_levels"], 9);
    // Looks through the whole folder, so a temporary file under any name containing .tmp would be
    // found.
    for (const auto& entry : fs::directory_iterator(services->File().parent_path())) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos)
            << entry.path() << ": written whole, then renamed";
    }

    Start();
    EXPECT_EQ(services->BestScore("leaderboard_levels"), 9);
    const auto achievements = services->Achievements();
    // The two configured achievements come back in the order of the options, unlocked or not; the
    // unknown name refused above has added no entry.
    ASSERT_EQ(achievements.size(), 2u);
    EXPECT_TRUE(achievements[0].unlocked);
    EXPECT_EQ(achievements[0].unlockedAt, "2024-05-01T10:00:02Z");
    EXPECT_FALSE(achievements[1].unlocked);
    EXPECT_FALSE(services->IsUnlocked("secret_agent"));
}

// Follows one damaged file from a real save to the next good save. The score 5 is written first,
// so the missing best score afterwards shows that the damaged text was read and that the old value
// did not survive anywhere else.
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
    // The warning gives the place of the bad value as a path of keys through the JSON.
    EXPECT_TRUE(h->Log().Contains(LogLevel::Warning, "/leaderboards/leaderboard_levels"));
    EXPECT_TRUE(fs::exists(file.string() + ".unreadable")) << "nothing is thrown away";
    services->ReportScore(2, "leaderboard_levels");
    // The new score 2 is stored although 5 was reached before the damage, since the service
    // started again from nothing.
    EXPECT_EQ(StoredFile()["leaderboards"]["leaderboard_levels"], 2);
}

// ---------------------------------------------------------------------------------------------
// Damaged files

struct DamagedCase {
    const char* name;
    // A std::string and not a C string, because the binary case begins with a zero byte; the s
    // suffix on that literal keeps the bytes after it.
    std::string content;
    const char* where;  // what the warning names: the place in the file and the problem
};

// GoogleTest picks this up by argument-dependent lookup when it prints a parameter, so messages
// show the case name instead of the raw content.
void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the damaged content as a parameter to the fixture, so SetUp() has already started a clean
// game when the test body puts the content in place.
class LocalGameServicesDamagedTest : public LocalGameServicesTest,
                                     public ::testing::WithParamInterface<DamagedCase> {};

// A name, the content of a game-services file the service cannot use, and what the warning
// must say about it.
const DamagedCase kDamagedCases[] = {
    {"NotJson", "this is not json", "parse error"},
    {"Empty", "", "parse error"},
    {"Binary", "\x00\xff\xfe\x01garbage"s, "parse error"},
    {"Truncated", R"({"leaderboards": {"leaderboard_levels": 3)", "parse error"},
    {"TopLevelArray", "[1, 2]", "expected a JSON object"},
    // An array would otherwise read as leaderboards named "0" and "1".
    {"LeaderboardsAsArray", R"({"leaderboards": [1, 2]})", "/leaderboards: expected an object"},
    {"LeaderboardsAsNumber", R"({"leaderboards": 5})", "/leaderboards: expected an object"},
    {"LeaderboardsNull", R"({"leaderboards": null})", "/leaderboards: expected an object"},
    {"AchievementsAsArray", R"({"achievements": ["training_begin"]})",
     "/achievements: expected an object"},
    {"AchievementsAsString", R"({"achievements": "training_begin"})",
     "/achievements: expected an object"},
    {"ScoreAsText", R"({"leaderboards": {"leaderboard_levels": "nine"}})",
     "/leaderboards/leaderboard_levels: expected a whole number"},
    {"ScoreWithFraction", R"({"leaderboards": {"leaderboard_levels": 1.5}})",
     "/leaderboards/leaderboard_levels: expected a whole number"},
    {"ScoreNull", R"({"leaderboards": {"leaderboard_levels": null}})",
     "/leaderboards/leaderboard_levels: expected a whole number"},
    // Would wrap to -1 and INT64_MIN when read as a signed 64-bit number.
    {"ScoreMaxUnsigned", R"({"leaderboards": {"leaderboard_levels": 18446744073709551615}})",
     "/leaderboards/leaderboard_levels: 18446744073709551615 is out of range"},
    {"ScoreJustPastInt64", R"({"leaderboards": {"leaderboard_levels": 9223372036854775808}})",
     "/leaderboards/leaderboard_levels: 9223372036854775808 is out of range"},
    {"ScoreBelowInt64", R"({"leaderboards": {"leaderboard_levels": -9223372036854775809}})",
     "/leaderboards/leaderboard_levels: expected a whole number"},
    {"NumberOverflowsDouble", R"({"leaderboards": {"leaderboard_levels": 7E777777}})",
     "number overflow"},
    {"UnlockTimeAsNumber", R"({"achievements": {"training_begin": 3}})",
     "/achievements/training_begin: expected the unlock time"},
    {"UnlockTimeAsObject", R"({"achievements": {"training_begin": {}}})",
     "/achievements/training_begin: expected the unlock time"},
    // A good record before a bad one must not be half loaded.
    {"GoodThenBad",
     R"({"leaderboards": {"leaderboard_levels": 7}, "achievements": {"training_begin": 1}})",
     "/achievements/training_begin"},
};

// Each case writes its content under the running game and restarts it. The first game must not
// write the file again while it closes, or the damage would be gone before it is read. GoodThenBad
// is why both kinds of record are checked: its score 7 is valid, but must be dropped with the bad
// unlock.
TEST_P(LocalGameServicesDamagedTest, IsMovedAsideWithOneWarningAndTheServiceStartsEmpty) {
    const fs::path file = services->File();
    const fs::path aside = file.string() + ".unreadable";
    const std::string content = GetParam().content;
    WriteAll(file, content);
    Start();

    EXPECT_FALSE(services->BestScore("leaderboard_levels"));
    EXPECT_FALSE(services->IsUnlocked("training_begin"));
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(fs::exists(aside));
    // Compared byte for byte, so the copy is the original file and not a rewritten form of it.
    EXPECT_EQ(ReadAll(aside), content);
    const std::vector<std::string> warnings = h->Log().Messages(LogLevel::Warning);
    // Exactly one, so that a file with several problems, or a move after the failed read, does not
    // add messages of its own.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(Mentions(warnings[0], "'" + file.string() + "'"));
    EXPECT_TRUE(Mentions(warnings[0], GetParam().where));
    EXPECT_TRUE(Mentions(warnings[0], "moved to '" + aside.string() + "'"));
    EXPECT_EQ(h->Log().CountOf(LogLevel::Error), 0);

    // Play goes on saving normally, and the damaged copy is left as it was.
    services->ReportScore(3, "leaderboard_levels");
    // The path is free after the move, so this save creates a new file instead of replacing one.
    EXPECT_EQ(StoredFile()["leaderboards"]["leaderboard_levels"], 3);
    EXPECT_EQ(ReadAll(aside), content);
    EXPECT_EQ(h->Log().CountOf(LogLevel::Warning), 1);
}

// The case name becomes part of the test name, so a new case needs a unique name made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(GameServicesContents, LocalGameServicesDamagedTest,
                         ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalGameServicesTest, AFailingReadIsReportedWithTheSystemsWordsAndTheFileKeptAside) {
    const fs::path file = services->File();
    // The content is valid, so the failed read is the only thing that can keep the score 7 from
    // loading.
    const std::string content = R"({"leaderboards": {"leaderboard_levels": 7}})";
    WriteAll(file, content);
    // The hook returns an errno value for this one path and 0, meaning no fault, for others. It is
    // set only around Start(), where the file is read, and must be cleared because it outlasts the
    // game.
    SetFileReadFaultHook([file](const fs::path& p) { return p == file ? EIO : 0; });
    Start();
    SetFileReadFaultHook(nullptr);

    EXPECT_FALSE(services->BestScore("leaderboard_levels"));
    EXPECT_EQ(ReadAll(file.string() + ".unreadable"), content) << "kept byte for byte";
    const std::vector<std::string> warnings = h->Log().Messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(Mentions(warnings[0], "'" + file.string() + "'"));
    EXPECT_TRUE(Mentions(warnings[0], std::strerror(EIO)));
}

TEST_F(LocalGameServicesTest, EdgeValuesAndRecordsOfOtherNamesAreNotTakenForDamage) {
    // The limits of a 64-bit score, next to the rejected ones above; names the service does not
    // know now (an older or newer game's) are kept and written back.
    const fs::path file = services->File();
    // 9223372036854775807 and -9223372036854775808 are the last values that fit; one step further
    // in either direction is among the damaged cases.
    WriteAll(file, R"({"leaderboards": {"leaderboard_levels": 9223372036854775807,
                                        "leaderboard_old": -9223372036854775808},
                       "achievements": {"training_begin": "2024-04-01T08:00:00Z",
                                        "retired_badge": "2023-01-01T00:00:00Z"},
                       "note": "fields of a newer version are left alone"})");
    Start();
    EXPECT_EQ(services->BestScore("leaderboard_levels"), INT64_MAX);
    // This leaderboard is not in the options, yet its stored score can still be asked for.
    EXPECT_EQ(services->BestScore("leaderboard_old"), INT64_MIN);
    EXPECT_TRUE(services->IsUnlocked("training_begin"));
    EXPECT_EQ(h->Log().CountOf(LogLevel::Warning), 0);
    // Any change rewrites the file, so this unlock is what shows whether the records of unknown
    // names survive a save.
    services->UnlockAchievement("sniper_master");
    const nlohmann::json stored = StoredFile();
    EXPECT_EQ(stored["leaderboards"]["leaderboard_old"], INT64_MIN);
    EXPECT_EQ(stored["achievements"]["retired_badge"], "2023-01-01T00:00:00Z");
    EXPECT_EQ(stored["achievements"]["training_begin"], "2024-04-01T08:00:00Z");
}

// Damages the file three times in a row, with a restart after each. The copies must take the names
// .unreadable, .unreadable-1 and .unreadable-2 in that order.
TEST_F(LocalGameServicesTest, EarlierDamagedCopiesAreNeverOverwritten) {
    const fs::path file = services->File();
    const std::vector<fs::path> asides = {file.string() + ".unreadable",
                                          file.string() + ".unreadable-1",
                                          file.string() + ".unreadable-2"};
    for (size_t i = 0; i < asides.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string content = "damaged number " + std::to_string(i);
        WriteAll(file, content);
        Start();
        EXPECT_EQ(ReadAll(asides[i]), content);
        const std::vector<std::string> warnings = h->Log().Messages(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(Mentions(warnings[0], "'" + asides[i].string() + "'"));
    }
    // Checked again after the last round, since a later move could have replaced a copy that was
    // right when it was made.
    for (size_t i = 0; i < asides.size(); ++i) {
        EXPECT_EQ(ReadAll(asides[i]), "damaged number " + std::to_string(i));
    }
}

TEST_F(LocalGameServicesTest, ADamagedFileThatCannotBeMovedIsReportedAndNeverOverwritten) {
    const fs::path file = services->File();
    const std::string content = R"({"leaderboards": [9]})";
    WriteAll(file, content);
    // Only the step that moves the damaged file is refused; reading it and the other write steps
    // go on as usual.
    SetFileFaultHook([file](FileWriteStep step, const fs::path& target) {
        return step == FileWriteStep::MoveAside && target == file ? EACCES : 0;
    });
    Start();
    // Cleared before anything is reported, so the saves below are held back by the service itself
    // and not by the hook.
    SetFileFaultHook(nullptr);

    EXPECT_EQ(h->Log().CountOf(LogLevel::Warning), 0) << "nothing was moved";
    const std::vector<std::string> errors = h->Log().Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Mentions(errors[0], "'" + file.string() + "'"));
    EXPECT_TRUE(Mentions(errors[0], "/leaderboards: expected an object"));
    EXPECT_TRUE(Mentions(errors[0], "nor moved to '" + file.string() + ".unreadable'"));
    EXPECT_TRUE(Mentions(errors[0], "Permission denied"));

    // Play goes on with the records in memory; the file is kept as it was.
    services->ReportScore(4, "leaderboard_levels");
    services->UnlockAchievement("training_begin");
    // A save that is held back must not lose the change for the running game.
    EXPECT_EQ(services->BestScore("leaderboard_levels"), 4);
    EXPECT_TRUE(services->IsUnlocked("training_begin"));
    EXPECT_EQ(ReadAll(file), content);
    EXPECT_TRUE(h->Log().Contains(LogLevel::Error, "not saved"));

    // Once it can be moved, the next start does so.
    Start();
    EXPECT_EQ(ReadAll(file.string() + ".unreadable"), content);
    services->ReportScore(2, "leaderboard_levels");
    // The new score is 2 and not the 4 reported earlier: that one lived only in the memory of the
    // game that has ended.
    EXPECT_EQ(StoredFile()["leaderboards"]["leaderboard_levels"], 2);
}

// ---------------------------------------------------------------------------------------------
// Size and leftovers

TEST_F(LocalGameServicesTest, AFileAboveTheSizeLimitIsMovedAsideUnread) {
    // Every report rewrites and syncs the whole file on the main thread.
    const fs::path file = services->File();
    std::string content = R"({"leaderboards": {"leaderboard_levels": 7}, "pad": ""})";
    // Position size - 2 is just before the closing quote of the empty pad text, so the filler
    // lands inside it. The JSON stays valid and ends up exactly one byte over the limit, which
    // leaves the size as the only reason to refuse it.
    content.insert(content.size() - 2, LocalGameServices::kMaxFileBytes + 1 - content.size(), 'x');
    WriteAll(file, content);
    Start();
    EXPECT_FALSE(services->BestScore("leaderboard_levels"));
    EXPECT_EQ(ReadAll(file.string() + ".unreadable"), content);
    const std::vector<std::string> warnings = h->Log().Messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // The message has to give both the actual size and the limit.
    EXPECT_TRUE(Mentions(warnings[0], std::to_string(content.size()) + " bytes"));
    EXPECT_TRUE(Mentions(warnings[0], std::to_string(LocalGameServices::kMaxFileBytes)));
}

TEST_F(LocalGameServicesTest, ATemporaryFileLeftByAKillIsRemovedAtStart) {
    services->ReportScore(6, "leaderboard_levels");
    const fs::path file = services->File();
    const fs::path temp = file.string() + ".tmp";
    // Stands for a save cut off before its rename: the temporary file is incomplete, while the
    // real file still holds the score 6.
    WriteAll(temp, R"({"leaderboards": {"leaderboard_le)");
    Start();
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(services->BestScore("leaderboard_levels"), 6) << "the complete file is the one read";
    EXPECT_EQ(h->Log().CountOf(LogLevel::Warning) + h->Log().CountOf(LogLevel::Error), 0);
}

TEST_F(LocalGameServicesTest, ASecondGameOnTheSameFileIsToldItIsInUseAndNeverOverwritesIt) {
    services->ReportScore(5, "leaderboard_levels");
    const fs::path file = services->File();
    LocalGameServicesOptions options;
    options.file = file;
    options.leaderboards = {"leaderboard_levels"};
    options.achievements = {"training_begin"};
    // Built directly and not as a module of a second runtime, so its messages go to the same log
    // as those of the first game, which still holds the file.
    LocalGameServices second(options);
    EXPECT_EQ(second.BestScore("leaderboard_levels"), 5) << "the second game still reads them";
    const std::vector<std::string> errors = h->Log().Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Mentions(errors[0], "'" + file.string() + "'"));
    EXPECT_TRUE(Mentions(errors[0], "in use by another running copy of the game"));

    second.ReportScore(8, "leaderboard_levels");
    second.UnlockAchievement("training_begin");
    EXPECT_EQ(second.BestScore("leaderboard_levels"), 8) << "kept in memory";
    services->ReportScore(7, "leaderboard_levels");
    // The file follows the first game from 5 to 7; the 8 exists only in the second one.
    EXPECT_EQ(StoredFile()["leaderboards"]["leaderboard_levels"], 7);
    EXPECT_FALSE(StoredFile()["achievements"].contains("training_begin"));
    EXPECT_TRUE(h->Log().Contains(LogLevel::Error, "not saved"));
}

TEST_F(LocalGameServicesTest, AGameWhoseSettingsAreInUseElsewhereWritesNoRecordsEither) {
    // Two games started together must not share the folder out, one saving its progress and
    // the other its scores: the game holding the stored settings holds the folder.
    h.reset();
    const fs::path file = dataDir->Path() / "game_services.json";
    KeyValueStore firstGamesSettings(dataDir->Path() / "prefs.json");
    Start();
    // Confirms the path built by hand, without which the final check for a missing file would
    // prove nothing.
    ASSERT_EQ(services->File(), file);
    const std::vector<std::string> errors = h->Log().Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u) << "the settings, then the records";
    EXPECT_TRUE(Mentions(errors[1], "'" + file.string() + "'"));
    EXPECT_TRUE(Mentions(errors[1], "in use by another running copy of the game"));
    services->ReportScore(3, "leaderboard_levels");
    EXPECT_EQ(services->BestScore("leaderboard_levels"), 3) << "kept in memory";
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace engine::testing
