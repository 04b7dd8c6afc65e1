/*
 * Checks that reading a file or stream gives either all of its bytes or a problem code and a
 * message that begins with the source's name. The files are real ones in a temporary directory
 * owned by the fixture, while a disk error, which cannot be produced on demand, comes from an
 * installed fault hook. That hook lives outside the fixture and has to be removed after use. The
 * last test follows the same failure through the settings loader.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/ProjectSettings.h"
#include "engine/core/ReadFile.h"
#include "engine/core/Runtime.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class ReadFileTest : public ::testing::Test {
protected:
    // Runs even when an assertion ends a test early, so an installed hook cannot reach the next
    // test.
    void TearDown() override { SetFileReadFaultHook(nullptr); }
    fs::path Write(const std::string& name, const std::string& bytes) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is returned. Binary mode keeps line ends as given.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    TempDir dir;
};

TEST_F(ReadFileTest, EveryKindOfPathGivesItsBytesOrAProblemNamingIt) {
    struct Case {
        const char* what;
        // Called in the loop just before the read, so a row can also install the fault hook
        // without disturbing earlier rows.
        std::function<fs::path()> make;
        FileReadProblem problem;
        std::string message;  // Error() after the path; empty: read whole
        // Text with a NUL in it needs an explicit length; without one "a\0b\nc" would shrink to
        // "a".
        std::string bytes;
    };
    // Columns: what is at the path, how it is made -> problem, message, bytes read.
    const Case cases[] = {
        {"a normal file", [&] { return Write("normal", std::string("a\0b\nc", 5)); },
         FileReadProblem::None, "", std::string("a\0b\nc", 5)},
        {"an empty file", [&] { return Write("empty", ""); }, FileReadProblem::None, "", ""},
        {"a directory",
         [&] {
             fs::create_directory(dir / "folder");
             return dir / "folder";
         },
         FileReadProblem::Directory, ": is a directory, not a file", ""},
        {"nothing", [&] { return dir / "missing"; }, FileReadProblem::CannotOpen,
         ": cannot be opened: No such file or directory", ""},
        {"a file below a file", [&] { return Write("plain", "x") / "below"; },
         FileReadProblem::CannotOpen, ": cannot be opened: Not a directory", ""},
        {"a pipe",
         [&] {
             // Nobody writes to this pipe, so a plain blocking open for reading would hang the
             // test instead of reporting a problem.
             EXPECT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
             return dir / "pipe";
         },
         FileReadProblem::NotAFile, ": is not a regular file", ""},
        {"a file the disk fails to read",
         [&] {
             const fs::path file = Write("failing", "lost");
             // The hook returns an errno value, with 0 for no fault. It copies the path because it
             // outlives this lambda's local variable.
             SetFileReadFaultHook([file](const fs::path& p) { return p == file ? EIO : 0; });
             return file;
         },
         FileReadProblem::CannotRead, ": cannot be read: Input/output error", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = c.make();
        const FileContents read = ReadFile(path);
        SetFileReadFaultHook(nullptr);
        EXPECT_EQ(static_cast<bool>(read), c.problem == FileReadProblem::None);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.source, path.string());
        if (!c.message.empty()) {
            EXPECT_EQ(read.Error(), path.string() + c.message);
        }
    }
}

TEST_F(ReadFileTest, AFileWithoutReadPermissionCannotBeOpened) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions bind nobody under root; the injected read fault stands in";
    }
    const fs::path file = Write("secret", "x");
    fs::permissions(file, fs::perms::none);
    const FileContents read = ReadFile(file);
    fs::permissions(file, fs::perms::owner_all);
    EXPECT_EQ(read.problem, FileReadProblem::CannotOpen);
    EXPECT_EQ(read.Error(), file.string() + ": cannot be opened: Permission denied");
}

TEST_F(ReadFileTest, AFileOverTheLimitIsRefusedUnread) {
    const fs::path file = Write("big", std::string(100, 'x'));
    // The limit is inclusive: 100 bytes pass a limit of 100 and fail one of 99, and a refused file
    // yields no partial bytes.
    EXPECT_TRUE(ReadFile(file, 100));
    const FileContents read = ReadFile(file, 99);
    EXPECT_EQ(read.problem, FileReadProblem::TooLarge);
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_EQ(read.Error(), file.string() + ": is larger than the limit of 99 bytes");
}

TEST_F(ReadFileTest, AStreamGivesItsRestOrTheFailureOfItsDevice) {
    class FailingBuffer final : public std::streambuf {
    protected:
        // This buffer never sets up any characters to read, so the first read comes here and
        // throws; ReadStream must turn that into a result.
        int_type underflow() override { throw std::ios_base::failure("the device went away"); }
    };
    FailingBuffer failing;
    const FileContents broken = ReadStream(&failing, "<stream>");
    EXPECT_EQ(broken.problem, FileReadProblem::CannotRead);
    // Searched for rather than compared whole, because the standard library may add its own text
    // to the message of ios_base::failure.
    EXPECT_NE(broken.Error().find("<stream>: cannot be read: the device went away"),
              std::string::npos)
        << broken.Error();

    EXPECT_EQ(ReadStream(nullptr, "<none>").Error(), "<none>: cannot be read: it has no buffer");

    std::istringstream text("skipped rest");
    // Consumes "skipped " with its space, eight characters, so reading must begin at the current
    // position and not at the start.
    text.ignore(8);
    const FileContents rest = ReadStream(text.rdbuf(), "<text>");
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest.bytes, "rest");
    EXPECT_EQ(ReadStream(text.rdbuf(), "<text>").bytes, "") << "nothing left";

    std::istringstream big(std::string(10, 'x'));
    // A stream has no file size to look up first, so the limit must hold while the bytes arrive;
    // ten against nine is just over.
    EXPECT_EQ(ReadStream(big.rdbuf(), "<big>", 9).problem, FileReadProblem::TooLarge);
}

// The content reader goes through the same helper: a directory at the settings file's path is a
// load problem naming the file.
TEST_F(ReadFileTest, ADirectoryWhereTheContentSettingsShouldBeIsALoadProblem) {
    fs::create_directory(dir / "settings.json");
    ProjectSettings settings;
    std::vector<ContentError> errors;
    EXPECT_FALSE(LoadProjectSettings(dir / "settings.json", settings, errors));
    // Exactly one error: the failed read must not be followed by a second complaint about parsing
    // empty content.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(),
              (dir / "settings.json").string() + ": is a directory, not a file");
}

}  // namespace
}  // namespace engine
