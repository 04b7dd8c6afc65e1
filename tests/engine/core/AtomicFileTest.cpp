#include "engine/core/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/FileText.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;

// Everything in the folder of `file` whose name starts with the file's name and ".tmp".
std::vector<fs::path> TemporaryFilesOf(const fs::path& file) {
    std::vector<fs::path> out;
    const std::string prefix = file.filename().string() + ".tmp";
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            out.push_back(entry.path());
        }
    }
    return out;
}

TEST(AtomicFileTest, TwoWritesOfOneFileAtOnceBothComplete) {
    // Two games on one data folder: the second write starts while the first one's temporary
    // file waits to be renamed. Sharing one temporary name, the second would take the first's
    // file away and the first would fail with "cannot be replaced".
    testing::TempDir dir;
    const fs::path file = dir / "prefs.json";
    FileWriteResult inner;
    std::vector<fs::path> whileBothWait;
    AtomicWriteOptions first;
    first.beforeReplace = [&] {
        AtomicWriteOptions second;
        second.beforeReplace = [&] {
            whileBothWait = TemporaryFilesOf(file);
            return true;
        };
        inner = WriteFileAtomically(file, "second", second);
        return true;
    };
    const FileWriteResult outer = WriteFileAtomically(file, "first", first);
    EXPECT_TRUE(inner) << inner.error;
    EXPECT_TRUE(outer) << outer.error;
    EXPECT_EQ(whileBothWait.size(), 2u) << "one temporary file each";
    EXPECT_EQ(ReadAll(file), "first") << "the last rename wins, whole";
    EXPECT_TRUE(TemporaryFilesOf(file).empty());
}

TEST(AtomicFileTest, AFailedWriteRemovesOnlyItsOwnTemporaryFile) {
    testing::TempDir dir;
    const fs::path file = dir / "prefs.json";
    // Another writer's temporary file, waiting for its rename.
    const fs::path other = dir / "prefs.json.tmp";
    std::ofstream(other) << "another game's";
    AtomicWriteOptions options;
    options.beforeReplace = [] {
        return false;
    };
    EXPECT_FALSE(WriteFileAtomically(file, "new", options));
    EXPECT_EQ(ReadAll(other), "another game's");
}

}  // namespace
}  // namespace engine
