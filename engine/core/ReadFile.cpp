/*
 * Turns a file or a stream buffer into a FileContents that holds either all the bytes or the
 * reason there are none. ReadFile opens the path, checks type and size on the open descriptor,
 * then reads chunks until the end; ReadStream runs a similar bounded loop over a buffer. Both
 * report trouble through Failure, which drops what was read so far. A process-wide hook, guarded
 * by a mutex, can make a file read fail on purpose.
 */
#include "engine/core/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>

namespace engine {

namespace {

std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

FileReadFaultHook& Hook() {
    static FileReadFaultHook hook;
    return hook;
}

// Copies the hook under the lock but calls it after the lock is released, so a hook that itself
// reads a file or replaces the hook does not deadlock on the mutex.
int InjectedFault(const std::filesystem::path& file) {
    FileReadFaultHook hook;
    {
        std::lock_guard lock(HookMutex());
        hook = Hook();
    }
    return hook ? hook(file) : 0;
}

// Keeps the source, which Error() needs. Clearing alone would leave the capacity allocated, so the
// string is also asked to shrink.
FileContents Failure(FileContents out, FileReadProblem problem, std::string detail = {}) {
    out.bytes.clear();
    out.bytes.shrink_to_fit();
    out.problem = problem;
    out.detail = std::move(detail);
    return out;
}

std::string TooLargeDetail(size_t maxBytes) {
    return std::to_string(maxBytes);
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would close the same descriptor twice, perhaps after its number had been reused.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

std::string FileContents::Problem() const {
    switch (problem) {
        case FileReadProblem::None:
            return {};
        case FileReadProblem::CannotOpen:
            return "cannot be opened: " + detail;
        case FileReadProblem::Directory:
            return "is a directory, not a file";
        case FileReadProblem::NotAFile:
            return "is not a regular file";
        case FileReadProblem::CannotRead:
            return "cannot be read: " + detail;
        case FileReadProblem::TooLarge:
            return "is larger than the limit of " + detail + " bytes";
    }
    return {};
}

std::string FileContents::Error() const {
    return source + ": " + Problem();
}

FileContents ReadFile(const std::filesystem::path& file, size_t maxBytes) {
    FileContents out;
    out.source = file.string();
    // Not blocking: a pipe at the path would otherwise wait for a writer before the type test.
    const Descriptor fd(::open(out.source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        // Saved at once, because it is used twice and later library calls may overwrite errno.
        const int error = errno;
        return Failure(std::move(out),
                       error == EISDIR ? FileReadProblem::Directory : FileReadProblem::CannotOpen,
                       std::strerror(error));
    }
    struct stat info {};
    // Asks about the open descriptor rather than the path, so the answers concern the very file
    // that is read even if the path is replaced meanwhile.
    if (::fstat(fd.Get(), &info) != 0) {
        return Failure(std::move(out), FileReadProblem::CannotRead, std::strerror(errno));
    }
    // Opening a directory read-only normally succeeds on POSIX systems, so directories are mostly
    // caught here and not by the EISDIR case above.
    if (S_ISDIR(info.st_mode)) {
        return Failure(std::move(out), FileReadProblem::Directory);
    }
    if (!S_ISREG(info.st_mode)) {
        return Failure(std::move(out), FileReadProblem::NotAFile);
    }
    // The sign is tested first because a negative size would become huge when cast. A file of
    // exactly maxBytes passes.
    if (info.st_size > 0 && static_cast<uint64_t>(info.st_size) > maxBytes) {
        return Failure(std::move(out), FileReadProblem::TooLarge, TooLargeDetail(maxBytes));
    }
    if (const int error = InjectedFault(file)) {
        return Failure(std::move(out), FileReadProblem::CannotRead, std::strerror(error));
    }
    out.bytes.reserve(static_cast<size_t>(info.st_size > 0 ? info.st_size : 0));
    // The size is only a hint: a file can grow while it is read, and some report none.
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0) {
            // A signal arrived before any data was read; nothing is lost by trying again.
            if (errno == EINTR) {
                continue;
            }
            return Failure(std::move(out), FileReadProblem::CannotRead, std::strerror(errno));
        }
        if (n == 0) {
            break;
        }
        // Tested before appending, so the string never outgrows the limit: with a limit of 100 and
        // 90 bytes held, 10 more fit and 11 are refused.
        if (out.bytes.size() + static_cast<size_t>(n) > maxBytes) {
            return Failure(std::move(out), FileReadProblem::TooLarge, TooLargeDetail(maxBytes));
        }
        out.bytes.append(chunk, static_cast<size_t>(n));
    }
    return out;
}

FileContents ReadStream(std::streambuf* buffer, std::string name, size_t maxBytes) {
    FileContents out;
    out.source = std::move(name);
    if (!buffer) {
        return Failure(std::move(out), FileReadProblem::CannotRead, "it has no buffer");
    }
    try {
        char chunk[4096];
        // A short count does not end the loop; it takes a count of 0 or less.
        for (std::streamsize n = 0; (n = buffer->sgetn(chunk, sizeof chunk)) > 0;) {
            if (out.bytes.size() + static_cast<size_t>(n) > maxBytes) {
                return Failure(std::move(out), FileReadProblem::TooLarge, TooLargeDetail(maxBytes));
            }
            out.bytes.append(chunk, static_cast<size_t>(n));
        }
    } catch (const std::exception& e) {
        return Failure(std::move(out), FileReadProblem::CannotRead, e.what());
    } catch (...) {
        return Failure(std::move(out), FileReadProblem::CannotRead, "an unknown failure");
    }
    return out;
}

// A read that has already copied the previous hook may still call it after this returns.
void SetFileReadFaultHook(FileReadFaultHook hook) {
    std::lock_guard lock(HookMutex());
    Hook() = std::move(hook);
}

}  // namespace engine
