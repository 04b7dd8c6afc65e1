#pragma once

#include <cstdint>
#include <filesystem>

namespace engine {

// Claims a stored file for one running game: an advisory lock (flock) on "<file>.lock" beside
// it, taken at once or not at all, and held while the object lives. A second game started on
// the same data folder finds the file in use and must not write it, or the two would overwrite
// each other's saves. flock locks belong to an open file, not to a process, so a second lock on
// the same file conflicts within one process too (as a second store in a test does).
//
// The browser build runs one game per page and always holds the lock (no file is made).
class FileLock {
public:
    enum class State : uint8_t {
        Held,
        // Another running game holds it.
        InUse,
        // No lock could be made (a folder that cannot be written, say): nothing tells whether
        // another game runs, and the writes themselves report what fails.
        Unavailable,
    };

    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State GetState() const { return m_state; }
    bool InUseElsewhere() const { return m_state == State::InUse; }
    const std::filesystem::path& LockFile() const { return m_lockFile; }

private:
    std::filesystem::path m_lockFile;
    State m_state = State::Unavailable;
    int m_fd = -1;
};

}  // namespace engine
