/*
 * Makes each step of an atomic file write fail in turn, then checks that the file keeps its old
 * bytes, the new values stay in memory and a later write saves them. Inject installs a global hook
 * that is asked at each step: an errno makes the step fail, 0 lets it go on. The settings store
 * and the game services file both go through every entry of kFaults, and a separate test abandons
 * a write just before its rename.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/AtomicFile.h"
#include "engine/core/KeyValueStore.h"
#include "engine/services/LocalGameServices.h"
#include "support/GameHarness.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every temporary file of `file`, whatever its name.
std::vector<fs::path> TemporaryFilesOf(const fs::path& file) {
    std::vector<fs::path> out;
    // For data.json the prefix is "data.json.tmp"; rfind from position 0 matches it only at the
    // start of a name, whatever follows.
    const std::string prefix = file.filename().string() + ".tmp";
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            out.push_back(entry.path());
        }
    }
    return out;
}

// One step of an atomic write made to fail, as the machine would make it fail.
struct Fault {
    FileWriteStep step;
    int error;
    const char* what;
};

// Columns: step, errno, what it stands for.
const Fault kFaults[] = {
    {FileWriteStep::CreateFolder, EACCES, "a folder that cannot be made"},
    {FileWriteStep::Open, EROFS, "a read-only folder"},
    {FileWriteStep::Write, ENOSPC, "a full disk, after half the bytes"},
    {FileWriteStep::Flush, EIO, "a flush that fails"},
    {FileWriteStep::Close, EIO, "a close that fails"},
    {FileWriteStep::Rename, EACCES, "a rename that fails"},
};

class FaultInjectionTest : public ::testing::TestWithParam<Fault> {
protected:
    void Inject(const fs::path& file) {
        const Fault f = GetParam();
        // Only the chosen step of this one file fails, so other files are written normally. Both
        // values are captured by copy because the hook outlives this call.
        SetFileFaultHook([f, file](FileWriteStep step, const fs::path& target) {
            return step == f.step && target == file ? f.error : 0;
        });
    }
    // Runs even when a failed ASSERT ends the test early, so no hook carries over into the next
    // test.
    void TearDown() override {
        SetFileFaultHook(nullptr);
        SetFileCommitHook(nullptr);
    }
};

TEST_P(FaultInjectionTest, StoredSettingsKeepTheOldOrTheNewContentAndReportTheFailure) {
    GameHarness game;
    KeyValueStore& store = game.Rt().Store();
    const fs::path file = store.File();
    // The 4 reaches the disk before any fault is set, so there is old content to keep.
    store.SetInt("levelReached", 4);
    ASSERT_TRUE(store.Flush());
    const std::string old = Read(file);

    // What a copy of the stored files (the browser's storage) is given.
    std::vector<std::string> copies;
    SetFileCommitHook([&](const fs::path& f, std::string_view bytes) {
        if (f == file) {
            copies.emplace_back(bytes);
        }
    });
    Inject(file);
    store.SetInt("levelReached", 5);
    EXPECT_FALSE(store.Flush()) << GetParam().what;
    EXPECT_TRUE(game.Log().Contains(LogLevel::Error, file.string()));
    EXPECT_EQ(Read(file), old) << "the old content is untouched";
    // A write that fails and returns removes its temporary file, unlike the abandoned one in the
    // last test.
    EXPECT_TRUE(TemporaryFilesOf(file).empty());
    // A second store opened on the same file shows what is on disk, 4, while the live store
    // already holds 5.
    EXPECT_EQ(KeyValueStore(file).GetInt("levelReached", 0), 4);
    EXPECT_EQ(store.GetInt("levelReached", 0), 5) << "progress is kept in memory";
    EXPECT_TRUE(copies.empty()) << "a failed write reaches no copy";

    SetFileFaultHook(nullptr);
    // Nothing is set between the two flushes, so the store must still count the 5 as unsaved after
    // a failure.
    EXPECT_TRUE(store.Flush()) << "the next flush writes what the failed one could not";
    EXPECT_EQ(KeyValueStore(file).GetInt("levelReached", 0), 5);
    SetFileCommitHook(nullptr);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0], Read(file)) << "the copy has the whole new content";
}

TEST_P(FaultInjectionTest, TheGameServicesFileKeepsTheOldOrTheNewContent) {
    GameHarness game;
    auto* services = game.Rt().GetModule<LocalGameServices>();
    ASSERT_NE(services, nullptr);
    const fs::path file = services->File();
    // There is no flush call here: reporting a score writes the file by itself, which the next
    // line relies on.
    services->ReportScore(5, "leaderboard_levels");
    ASSERT_TRUE(fs::exists(file));
    const std::string old = Read(file);

    Inject(file);
    services->ReportScore(9, "leaderboard_levels");
    services->UnlockAchievement("training_begin");
    EXPECT_TRUE(game.Log().Contains(LogLevel::Error, file.string())) << GetParam().what;
    EXPECT_EQ(Read(file), old);
    EXPECT_TRUE(TemporaryFilesOf(file).empty());
    EXPECT_EQ(services->BestScore("leaderboard_levels"), 9) << "kept in memory";

    SetFileFaultHook(nullptr);
    // Only a score is reported now, yet the unlock must reach the file as well, so each write has
    // to carry the whole state and not just the latest change.
    services->ReportScore(10, "leaderboard_levels");
    LocalGameServicesOptions options;
    options.file = file;
    options.leaderboards = {"leaderboard_levels"};
    options.achievements = {"training_begin"};
    LocalGameServices reread(options);
    EXPECT_EQ(reread.BestScore("leaderboard_levels"), 10);
    EXPECT_TRUE(reread.IsUnlocked("training_begin"))
        << "the unlock missed by the failed write is not lost";
}

// Six faults and two parameterized tests make twelve runs.
INSTANTIATE_TEST_SUITE_P(EveryStep, FaultInjectionTest, ::testing::ValuesIn(kFaults));

TEST(FaultInjection, ACrashBeforeTheRenameLeavesTheOldFileAndATemporaryOne) {
    TempDir dir;
    const fs::path file = dir / "data.json";
    ASSERT_TRUE(WriteFileAtomically(file, "old"));
    AtomicWriteOptions options;
    // Returning false abandons the write once the temporary file is complete, as a crash at that
    // point would. No cleanup follows, so exactly one temporary file remains beside the old one.
    options.beforeReplace = [] {
        return false;
    };
    EXPECT_FALSE(WriteFileAtomically(file, "new", options));
    EXPECT_EQ(Read(file), "old");
    const std::vector<fs::path> temps = TemporaryFilesOf(file);
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(Read(temps[0]), "new") << "complete, but never renamed";
}

}  // namespace
}  // namespace engine::testing
