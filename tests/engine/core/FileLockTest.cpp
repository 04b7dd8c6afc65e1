/*
 * Takes locks on files from several FileLock objects in one process and checks the state each one
 * reports.
 */
#include "engine/core/FileLock.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"

namespace engine {
namespace {

TEST(FileLockTest, OneHolderAtATimeAndFreeOnceItIsGone) {
    testing::TempDir dir;
    const auto file = dir / "data" / "prefs.json";
    {
        FileLock first(file);
        EXPECT_EQ(first.GetState(), FileLock::State::Held) << "its folder is made if missing";
        EXPECT_EQ(first.LockFile(), dir / "data" / "prefs.json.lock");
        FileLock second(file);
        EXPECT_EQ(second.GetState(), FileLock::State::InUse);
        EXPECT_TRUE(second.InUseElsewhere());
        FileLock otherFile(dir / "data" / "game_services.json");
        EXPECT_EQ(otherFile.GetState(), FileLock::State::Held) << "one lock per file";
    }
    // The lock held by first ended with the block above, so a new object can hold the same file.
    FileLock next(file);
    EXPECT_EQ(next.GetState(), FileLock::State::Held);
}

TEST(FileLockTest, NoLockWhereNoFileCanBeMadeTellsNothingOfOtherGames) {
    testing::TempDir dir;
    // A regular file stands where the folder should be, so no lock file can be made beneath it.
    std::ofstream(dir / "blocker") << "not a folder";
    FileLock lock(dir / "blocker" / "prefs.json");
    EXPECT_EQ(lock.GetState(), FileLock::State::Unavailable);
    EXPECT_FALSE(lock.InUseElsewhere());
}

}  // namespace
}  // namespace engine
