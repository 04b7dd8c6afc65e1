#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <streambuf>
#include <string>

namespace engine {

// Larger files are refused unread: nothing the game reads comes near it, and a stray huge file
// in a data or content folder must not take all memory.
inline constexpr size_t kMaxFileBytes = size_t{256} << 20;

enum class FileReadProblem : uint8_t {
    None,
    CannotOpen,
    Directory,
    NotAFile,
    CannotRead,
    TooLarge
};

// The whole of a file or stream, or why it could not be had.
struct FileContents {
    std::string bytes;
    FileReadProblem problem = FileReadProblem::None;
    // The system's or the stream's own words for a failed open or read ("Permission denied").
    std::string detail;
    // The path as given, or the stream's name.
    std::string source;

    explicit operator bool() const { return problem == FileReadProblem::None; }
    // What went wrong, without the source: "is a directory, not a file", "cannot be opened:
    // No such file or directory". Empty when the read succeeded.
    std::string Problem() const;
    // "<source>: <problem>".
    std::string Error() const;
};

// Reads a whole file. Never throws: a missing or unopenable file, a directory or anything else
// that is not a regular file (a pipe would block), a failing read and a file larger than
// `maxBytes` each come back as a problem, with no bytes.
FileContents ReadFile(const std::filesystem::path& file, size_t maxBytes = kMaxFileBytes);

// Reads the rest of a stream buffer the same way; an exception thrown by the buffer (a device
// that fails) is caught and reported as a read problem. A null buffer cannot be read.
FileContents ReadStream(std::streambuf* buffer, std::string name, size_t maxBytes = kMaxFileBytes);

// For tests: called before every file read; a non-zero errno makes the read of that file fail
// with it after the file was opened, as a failing disk does. Null removes the hook.
using FileReadFaultHook = std::function<int(const std::filesystem::path& file)>;
void SetFileReadFaultHook(FileReadFaultHook hook);

}  // namespace engine
