#include "engine/core/FileLock.h"

#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/file.h>
#endif

#include <cerrno>
#include <system_error>

namespace engine {

#ifdef __EMSCRIPTEN__

FileLock::FileLock(const std::filesystem::path& file)
    : m_lockFile(file.string() + ".lock"), m_state(State::Held) {}

#else

FileLock::FileLock(const std::filesystem::path& file) : m_lockFile(file.string() + ".lock") {
    // At the first start the data folder does not exist yet, and two games started together
    // must still find each other.
    std::error_code ec;
    if (m_lockFile.has_parent_path()) {
        std::filesystem::create_directories(m_lockFile.parent_path(), ec);
    }
    m_fd = ::open(m_lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_state = errno == EWOULDBLOCK ? State::InUse : State::Unavailable;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_state = State::Held;
}

#endif

FileLock::~FileLock() {
    // The lock file stays: removing it would let a third game lock a new file while a second
    // still holds the old one.
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

}  // namespace engine
