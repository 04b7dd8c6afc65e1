#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

enum class FileWriteStep : uint8_t { CreateFolder, Open, Write, Flush, Close, Rename, MoveAside };

struct FileWriteResult {
    bool ok = true;
    std::string error;  // names the file and what failed
    explicit operator bool() const { return ok; }
};

struct AtomicWriteOptions {
    // Make the file's folder (and those above it) when missing.
    bool createFolders = true;
    // Runs once the temporary file is complete; returning false stops there, as a crash at
    // that moment would (the temporary file stays, and so does the old one).
    std::function<bool()> beforeReplace;
};

// Writes `bytes` to `file` so that a reader finds either the old content or the new, never a
// part of it: a temporary file in the same folder, named for this write alone ("<file>.tmp-"
// and a number), is written, flushed to the disk and renamed over the old one. When a step
// fails the temporary file is removed and the old file is left as it was; two writes at once
// (two games on one folder) both complete, and the last rename wins.
FileWriteResult WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                    const AtomicWriteOptions& options = {});

// Removes the temporary files that interrupted writes of `file` left behind (a kill before the
// rename); a complete file is never older than one of them. Only the file's one writer may call
// it: another writer's temporary file may be waiting for its rename.
void RemoveLeftoverTemporaryFiles(const std::filesystem::path& file);

struct MoveAsideResult {
    std::filesystem::path aside;  // where the file went, or was to go
    std::error_code error;        // set when it could not be moved
    explicit operator bool() const { return !error; }
};

// Moves a file that cannot be read out of the way, so that the next write does not destroy
// what it holds: to `file` + `suffix`, or, when an earlier copy holds that name, to the same
// with "-1", "-2" and so on added.
MoveAsideResult MoveFileAside(const std::filesystem::path& file, std::string_view suffix);

// Called after each atomic write that succeeded, with the file and its new content: the browser
// build keeps the stored files in the page's storage this way. Null removes the hook.
using FileCommitHook =
    std::function<void(const std::filesystem::path& file, std::string_view bytes)>;
void SetFileCommitHook(FileCommitHook hook);

// For tests: called before each step of every atomic write (and before MoveFileAside); a
// non-zero errno makes that step fail with it (ENOSPC at Write writes half the bytes first, as a
// full disk does; EROFS or EACCES at Open stand for a read-only folder). Null removes the hook.
using FileFaultHook = std::function<int(FileWriteStep step, const std::filesystem::path& file)>;
void SetFileFaultHook(FileFaultHook hook);

}  // namespace engine
