/*
 * Replaces a file's content through a temporary sibling: the bytes are written, flushed and closed
 * under a one-off name, which is then renamed over the target, and the folder is flushed so the
 * rename lasts. Before each step the fault hook may supply an errno that is treated as that step's
 * own failure. The commit hook hears of a write only after its rename. Both hooks are process-wide
 * and share one mutex. The other functions move a file aside under a free name and delete
 * temporaries that were never renamed.
 */
#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace engine {

namespace {

constexpr const char* kTemporarySuffix = ".tmp";

// Guards both hooks below. As function-local statics, mutex and hooks are built on first use, so
// setting a hook during another file's static initialisation works too.
std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

FileFaultHook& Hook() {
    static FileFaultHook hook;
    return hook;
}

FileCommitHook& CommitHook() {
    static FileCommitHook hook;
    return hook;
}

// Copies the hook under the lock and calls it after letting go, so the hook may itself write files
// or replace a hook without deadlocking on HookMutex.
void Committed(const std::filesystem::path& file, std::string_view bytes) {
    FileCommitHook hook;
    {
        std::lock_guard lock(HookMutex());
        hook = CommitHook();
    }
    if (hook) {
        hook(file, bytes);
    }
}

// Returns 0 when no hook is set. Unlike the commit hook, this one runs with HookMutex held, so it
// must not set a hook or write a file through this code.
int Fault(FileWriteStep step, const std::filesystem::path& file) {
    std::lock_guard lock(HookMutex());
    return Hook() ? Hook()(step, file) : 0;
}

std::string Describe(int error) {
    return std::strerror(error);
}

// Opens a new temporary file beside `file`, named for this write alone ("<file>.tmp-<process>-
// <serial>"): two games on one data folder, or two writes of one file, never share one, and
// O_EXCL skips a leftover of an earlier process that happens to have the same name.
int OpenTemporaryFile(const std::filesystem::path& file, std::filesystem::path& temp) {
    static std::atomic<uint64_t> serial{0};
    const std::string stem = file.string() + kTemporarySuffix + "-" + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = stem + "-" + std::to_string(serial.fetch_add(1));
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a name already taken is worth another try with the next serial; other errors would
        // repeat, so they go back at once with errno set for the caller.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

}  // namespace

void SetFileCommitHook(FileCommitHook hook) {
    std::lock_guard lock(HookMutex());
    CommitHook() = std::move(hook);
}

void SetFileFaultHook(FileFaultHook hook) {
    std::lock_guard lock(HookMutex());
    Hook() = std::move(hook);
}

MoveAsideResult MoveFileAside(const std::filesystem::path& file, std::string_view suffix) {
    const std::string base = file.string() + std::string(suffix);
    MoveAsideResult result{base, {}};
    std::error_code ec;
    // With "save.json" and ".bad" this tries "save.json.bad", then "save.json.bad-1",
    // "save.json.bad-2", until a name is free. The search matters because rename would replace an
    // existing file. An error from exists counts as "not there" and ends the search.
    for (int n = 1; std::filesystem::exists(result.aside, ec); ++n) {
        result.aside = base + "-" + std::to_string(n);
    }
    if (const int e = Fault(FileWriteStep::MoveAside, file)) {
        result.error = std::error_code(e, std::generic_category());
        return result;
    }
    std::filesystem::rename(file, result.aside, result.error);
    return result;
}

void RemoveLeftoverTemporaryFiles(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const std::string numbered = name + kTemporarySuffix + "-";
    std::error_code ec;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // For "save.json" this takes "save.json.tmp" and names such as "save.json.tmp-812-3", but
        // leaves "save.json.tmpl" alone, since the prefix includes the final dash.
        if ((entry == name + kTemporarySuffix || entry.rfind(numbered, 0) == 0) &&
            it->is_regular_file(ec)) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

FileWriteResult WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                    const AtomicWriteOptions& options) {
    std::filesystem::path temp;
    bool created = false;
    // Takes the error by value, so removing the temporary file cannot change the errno being
    // reported.
    auto fail = [&](const std::string& what, int error) {
        if (created) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
        }
        return FileWriteResult{false, "'" + file.string() + "' " + what + ": " + Describe(error)};
    };
    if (options.createFolders && file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (const int e = Fault(FileWriteStep::CreateFolder, file); e || ec) {
            return fail("cannot get its folder made", e ? e : ec.value());
        }
    }
    int e = Fault(FileWriteStep::Open, file);
    const int fd = e ? -1 : OpenTemporaryFile(file, temp);
    if (fd < 0) {
        return fail("cannot be written (no temporary file)", e ? e : errno);
    }
    // Set only once the open has succeeded: after a failed open, `temp` may name a file that
    // belongs to another write and must not be removed.
    created = true;
    size_t written = 0;
    e = Fault(FileWriteStep::Write, file);
    // A full disk takes part of the data before it refuses the rest.
    const size_t limit = e ? bytes.size() / 2 : bytes.size();
    // write may accept fewer bytes than asked for, so the loop goes on from what was taken. With a
    // simulated fault on 1000 bytes it stops at 500, and the check of `e` below then fails the
    // write.
    while (written < limit) {
        const ssize_t n = ::write(fd, bytes.data() + written, limit - written);
        if (n <= 0) {
            e = errno;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (e) {
        ::close(fd);
        return fail("cannot be written", e);
    }
    // Must come before the rename; otherwise a power cut could leave the final name pointing at
    // data that never reached the disk.
    e = Fault(FileWriteStep::Flush, file);
    if (e || ::fsync(fd) != 0) {
        const int error = e ? e : errno;
        ::close(fd);
        return fail("cannot be flushed to the disk", error);
    }
    e = Fault(FileWriteStep::Close, file);
    // The real close comes first in the condition, so the descriptor is released even when the
    // hook asks for a failure.
    if (::close(fd) != 0 || e) {
        return fail("cannot be closed", e ? e : errno);
    }
    // Returns without going through `fail`, which would delete the temporary file.
    if (options.beforeReplace && !options.beforeReplace()) {
        return FileWriteResult{false, "'" + file.string() + "' was not replaced"};
    }
    e = Fault(FileWriteStep::Rename, file);
    if (e || std::rename(temp.c_str(), file.c_str()) != 0) {
        return fail("cannot be replaced by its new content", e ? e : errno);
    }
    // Make the rename itself last through a power cut.
    if (file.has_parent_path()) {
        const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Failing to open or flush the folder does not fail the write, because the new content is
        // already in place under the final name.
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    Committed(file, bytes);
    return {};
}

}  // namespace engine
