/*
 * Holds typed settings in a map, filled from one JSON file in the constructor and written back by
 * Flush. Setters and deletes touch the map alone and mark it dirty when something really changed;
 * Flush does nothing on a clean store. Load decides what Flush may do later: if another process
 * holds the lock, or a damaged file could not be moved aside, saving is refused while reads and
 * in-memory changes go on working. Parse and Flush must agree on the same tagged layout and size
 * limit, or saved values are lost at the next start. Prefs forwards to the store of the current
 * Runtime.
 */
#include "engine/core/KeyValueStore.h"

#include "engine/core/AtomicFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"
#include "engine/core/Runtime.h"

namespace engine {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Parse accepts this number alone, and Load moves a file with another one aside as damaged.
// Raising it therefore discards existing settings unless Parse also learns to read the old layout.
constexpr int kFormat = 1;

// Whether a JSON number is an int; unsigned ones past INT64_MAX would wrap if read as signed.
bool FitsInt(const json& n) {
    // The parser stores non-negative integers as unsigned, so 3000000000 arrives here and is
    // refused, being above 2147483647.
    if (n.is_number_unsigned()) {
        return n.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
    }
    // Reached by signed integers, where the lower bound matters, and by fractions: 3.0 is a float
    // to the parser, so it fails is_number_integer.
    return n.is_number_integer() && n.get<int64_t>() >= std::numeric_limits<int>::min() &&
           n.get<int64_t>() <= std::numeric_limits<int>::max();
}

// JSON numbers cannot be infinite or NaN, so those are written as strings.
json FloatToJson(float f) {
    if (std::isnan(f)) {
        return "nan";
    }
    if (std::isinf(f)) {
        return f > 0.0f ? "inf" : "-inf";
    }
    // The float widens to a double exactly, so it comes back bit for bit: 0.1f is written as
    // 0.10000000149011612 and narrows to 0.1f again.
    return f;
}

// Inverse of FloatToJson. Returns false and leaves out alone for anything but a number in float
// range or one of the three special strings.
bool FloatFromJson(const json& n, float& out) {
    if (n.is_number()) {
        // From here on a double would round to infinity instead of a float.
        constexpr double kLimit = 0x1.ffffffp127;
        const double d = n.get<double>();
        // The limit lies halfway between the largest float, 0x1.fffffep127, and 2^128. A value
        // slightly above the largest float but below the limit still rounds down to it; the tie
        // itself would round to infinity, hence >= and not >.
        if (std::abs(d) >= kLimit) {
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }
    if (n == "nan" || n == "inf" || n == "-inf") {
        out = n == "nan"   ? std::numeric_limits<float>::quiet_NaN()
              : n == "inf" ? std::numeric_limits<float>::infinity()
                           : -std::numeric_limits<float>::infinity();
        return true;
    }
    return false;
}

// Reads {"format": 1, "values": {"key": {"int": 3} | {"float": 0.5} | {"string": "x"}}}.
bool Parse(const std::string& text,
           std::map<std::string, std::variant<int, float, std::string>, std::less<>>& out,
           std::string& problem) {
    // On failure out may already hold the entries read before the bad one, so the caller has to
    // clear it. One malformed value rejects the whole file.
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        problem = e.what();
        return false;
    }
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
        problem = "no \"values\" object";
        return false;
    }
    if (!doc.contains("format") || doc["format"] != kFormat) {
        problem = "unknown format";
        return false;
    }
    for (auto it = doc["values"].begin(); it != doc["values"].end(); ++it) {
        const json& v = it.value();
        // Exactly one tag per value: {"int": 3, "float": 0.5} would leave the type ambiguous. The
        // tag is what keeps the int 1 and the float 1.0 apart across a save.
        if (!v.is_object() || v.size() != 1) {
            problem = "value of '" + it.key() + "' is malformed";
            return false;
        }
        float f = 0.0f;
        if (v.contains("int") && FitsInt(v["int"])) {
            out[it.key()] = v["int"].get<int>();
        } else if (v.contains("float") && FloatFromJson(v["float"], f)) {
            out[it.key()] = f;
        } else if (v.contains("string") && v["string"].is_string()) {
            out[it.key()] = v["string"].get<std::string>();
        } else {
            problem = "value of '" + it.key() + "' is malformed";
            return false;
        }
    }
    return true;
}

}  // namespace

// m_file is declared before m_lock, so it is already set when the lock is built from it. The claim
// must precede Load, which asks the lock whether it may clean up or move files.
KeyValueStore::KeyValueStore(fs::path file) : m_file(std::move(file)), m_lock(m_file) {
    Load();
}

void KeyValueStore::Load() {
    std::error_code ec;
    if (m_lock.InUseElsewhere()) {
        Log::Error(
            Format("The stored settings in '{0}' are in use by another running copy of "
                   "the game (it holds '{1}'); this copy reads them but saves nothing",
                   m_file.string(), m_lock.LockFile().string()));
    } else {
        // Left behind by interrupted writes, never newer than a complete file.
        RemoveLeftoverTemporaryFiles(m_file);
    }
    // Without a file the store stays empty and not dirty, so a Flush with no changes creates
    // nothing.
    if (!fs::exists(m_file, ec)) {
        return;
    }
    std::string problem;
    // Measured before reading: a huge file is not even read.
    const uintmax_t size = fs::file_size(m_file, ec);
    if (!ec && size > kMaxFileBytes) {
        problem = Format(
            "the file is {0} bytes, more than the {1} bytes of settings the "
            "game reads",
            size, kMaxFileBytes);
    } else if (const FileContents contents = ReadFile(m_file, kMaxFileBytes); !contents) {
        // ReadFile gets the same limit, which also covers a failed size query or a file that grew
        // after it was measured.
        problem = "the file " + contents.Problem();
    } else if (Parse(contents.bytes, m_values, problem)) {
        return;
    }
    // Drops entries that Parse stored before it met the problem, so defaults are never mixed with
    // half a file.
    m_values.clear();
    if (m_lock.InUseElsewhere()) {
        // The game that holds the file deals with it; this one only reads.
        Log::Warning(
            Format("The stored settings in '{0}' could not be read ({1}); the game "
                   "starts from defaults",
                   m_file.string(), problem));
        return;
    }
    const MoveAsideResult moved = MoveFileAside(m_file, ".damaged");
    if (!moved) {
        // From now on Flush refuses to write, since replacing the file would destroy the only copy
        // of the unreadable settings.
        m_protectFile = true;
        Log::Error(
            Format("The stored settings in '{0}' could not be read ({1}) nor moved to '{2}' "
                   "({3}); the game starts from defaults and will not overwrite the file",
                   m_file.string(), problem, moved.aside.string(), moved.error.message()));
        return;
    }
    Log::Warning(
        Format("The stored settings in '{0}' could not be read ({1}); the file was moved "
               "to '{2}' and the game starts from defaults",
               m_file.string(), problem, moved.aside.string()));
}

// No conversion between types: a key stored as a float gives the fallback here, just like a
// missing key. GetFloat and GetString behave the same way.
int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return fallback;
    }
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return fallback;
    }
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return std::string(fallback);
    }
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

// Single entry point for the three setters. An unchanged value leaves m_dirty alone, so setting
// the same settings repeatedly causes no disk write.
void KeyValueStore::Set(std::string_view key, Value value) {
    auto it = m_values.find(key);
    if (it != m_values.end()) {
        // Floats by their bits: 0.0 == -0.0, and NaN != NaN.
        const float* oldFloat = std::get_if<float>(&it->second);
        const float* newFloat = std::get_if<float>(&value);
        // Variants holding different types compare unequal, so replacing the int 1 with the float
        // 1.0 counts as a change and alters the stored type.
        const bool same = oldFloat && newFloat ? std::memcmp(oldFloat, newFloat, sizeof(float)) == 0
                                               : it->second == value;
        if (same) {
            return;
        }
        it->second = std::move(value);
    } else {
        // Lookup takes the string_view directly through std::less<>; a key string is built just
        // for a new entry.
        m_values.emplace(std::string(key), std::move(value));
    }
    m_dirty = true;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void KeyValueStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = m_values.find(key);
    if (it != m_values.end()) {
        m_values.erase(it);
        m_dirty = true;
    }
}

void KeyValueStore::DeleteAll() {
    if (!m_values.empty()) {
        m_values.clear();
        m_dirty = true;
    }
}

// The checks run before any text is built, and each refusal leaves m_dirty set, so a later call
// tries again and IsDirty keeps telling the truth.
bool KeyValueStore::Flush() {
    if (!m_dirty) {
        return true;
    }
    if (m_lock.InUseElsewhere()) {
        Log::Error(
            Format("Settings not saved: '{0}' is in use by another running copy of "
                   "the game",
                   m_file.string()));
        return false;
    }
    if (m_protectFile) {
        Log::Error(
            Format("Settings not saved: '{0}' holds unreadable settings that are kept as "
                   "they are",
                   m_file.string()));
        return false;
    }
    // Starts as an object, not null, so that an emptied store still writes "values": {}, which
    // Parse requires.
    json values = json::object();
    for (const auto& [key, value] : m_values) {
        if (const int* i = std::get_if<int>(&value)) {
            values[key] = {{"int", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            values[key] = {{"float", FloatToJson(*f)}};
        } else {
            values[key] = {{"string", std::get<std::string>(value)}};
        }
    }
    // Invalid UTF-8 in a string becomes U+FFFD rather than an exception that loses every value.
    const std::string text = json{{"format", kFormat}, {"values", values}}.dump(
                                 2, ' ', false, json::error_handler_t::replace) +
                             "\n";

    // Uses the same strict comparison as Load: exactly 1048576 bytes is written and read back, one
    // byte more is refused on both sides.
    if (text.size() > kMaxFileBytes) {
        // Written, it would be refused at the next start.
        Log::Error(
            Format("Settings not saved: '{0}' would be {1} bytes, more than the {2} bytes "
                   "the game reads back; the values are kept in memory",
                   m_file.string(), text.size(), kMaxFileBytes));
        return false;
    }
    const FileWriteResult result = WriteFileAtomically(m_file, text, {true, m_beforeReplace});
    if (!result) {
        // The values stay in memory and the next flush tries again.
        Log::Error(Format("Settings not saved: {0}", result.error));
        return false;
    }
    // Cleared after the write has succeeded; clearing it earlier would make the next Flush report
    // success without saving.
    m_dirty = false;
    return true;
}

int Prefs::GetInt(std::string_view key, int fallback) {
    return Runtime::Current().Store().GetInt(key, fallback);
}
float Prefs::GetFloat(std::string_view key, float fallback) {
    return Runtime::Current().Store().GetFloat(key, fallback);
}
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    return Runtime::Current().Store().GetString(key, fallback);
}
void Prefs::SetInt(std::string_view key, int value) {
    Runtime::Current().Store().SetInt(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
    Runtime::Current().Store().SetFloat(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Runtime::Current().Store().SetString(key, value);
}
bool Prefs::HasKey(std::string_view key) {
    return Runtime::Current().Store().HasKey(key);
}
void Prefs::DeleteKey(std::string_view key) {
    Runtime::Current().Store().DeleteKey(key);
}
void Prefs::DeleteAll() {
    Runtime::Current().Store().DeleteAll();
}
bool Prefs::Save() {
    return Runtime::Current().Store().Flush();
}

}  // namespace engine
