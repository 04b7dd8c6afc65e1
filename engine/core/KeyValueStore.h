#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/FileLock.h"

namespace engine {

// Integer, float and string values by key, kept in one JSON file in the persistent data
// folder. Written atomically (a temporary file in the same folder, flushed, then renamed over
// the old one) on Flush and at a clean exit. A file that cannot be read is moved aside with a
// warning naming both paths, and the store starts empty.
//
// The store claims its file (FileLock) for as long as it lives. A second game started on the
// same data folder is told with an error that the file is in use: it reads the values but
// never writes them, so neither game overwrites the other's saves.
class KeyValueStore {
public:
    // Every save rewrites and syncs the whole file on the main thread, so a file above this size
    // is refused (kept aside, unread) and values that would make one are not written. The game's
    // own settings take a few hundred bytes.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    explicit KeyValueStore(std::filesystem::path file);
    ~KeyValueStore() = default;

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the values if anything changed since the last write. False (with an error logged)
    // when the file could not be written; the values stay in memory.
    bool Flush();
    bool IsDirty() const { return m_dirty; }
    const std::filesystem::path& File() const { return m_file; }
    // Whether this store holds its file, or another running game does (then nothing is written).
    const FileLock& Lock() const { return m_lock; }

    // Runs after the temporary file is complete and before it replaces the old one; returning
    // false stops the write there, as a crash at that moment would.
    void SetBeforeReplaceHook(std::function<bool()> hook) { m_beforeReplace = std::move(hook); }

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    void Set(std::string_view key, Value value);

    std::filesystem::path m_file;
    FileLock m_lock;
    std::map<std::string, Value, std::less<>> m_values;
    bool m_dirty = false;
    // The file on disk could not be read nor moved aside; it is never overwritten.
    bool m_protectFile = false;
    std::function<bool()> m_beforeReplace;
};

// Static access to the current runtime's store.
class Prefs {
public:
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
};

}  // namespace engine
