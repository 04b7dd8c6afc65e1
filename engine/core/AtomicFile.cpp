#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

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

int Fault(FileWriteStep step, const std::filesystem::path& file) {
    std::lock_guard lock(HookMutex());
    return Hook() ? Hook()(step, file) : 0;
}

std::string Describe(int error) {
    return std::strerror(error);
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

FileWriteResult WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                    const AtomicWriteOptions& options) {
    const std::filesystem::path temp(file.string() + ".tmp");
    auto fail = [&](const std::string& what, int error) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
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
    const int fd = e ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return fail("cannot be written (no temporary file)", e ? e : errno);
    }
    size_t written = 0;
    e = Fault(FileWriteStep::Write, file);
    // A full disk takes part of the data before it refuses the rest.
    const size_t limit = e ? bytes.size() / 2 : bytes.size();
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
    e = Fault(FileWriteStep::Flush, file);
    if (e || ::fsync(fd) != 0) {
        const int error = e ? e : errno;
        ::close(fd);
        return fail("cannot be flushed to the disk", error);
    }
    e = Fault(FileWriteStep::Close, file);
    if (::close(fd) != 0 || e) {
        return fail("cannot be closed", e ? e : errno);
    }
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
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    Committed(file, bytes);
    return {};
}

}  // namespace engine
