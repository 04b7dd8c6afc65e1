#include "engine/platform/web/BrowserStorage.h"

#include <emscripten.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"

// Items of the page's storage are "shooting-range:" and the path inside the data folder; the
// bytes are kept one character each (a UTF-16 string holds any byte unchanged).
// clang-format off
EM_JS(int, sr_storage_works, (), {
    try {
        const s = window.localStorage;
        s.setItem("shooting-range:?", "1");
        s.removeItem("shooting-range:?");
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// Every stored item as "name\0size\0bytes" records, in memory the caller frees.
// clang-format off
EM_JS(char*, sr_storage_items, (int* length), {
    const prefix = "shooting-range:";
    const s = window.localStorage;
    const encoder = new TextEncoder();
    const records = [];
    let total = 0;
    for (let i = 0; i < s.length; i++) {
        const key = s.key(i);
        if (!key || !key.startsWith(prefix) || key == prefix + "?") continue;
        const name = encoder.encode(key.substring(prefix.length));
        const value = s.getItem(key) || "";
        const size = encoder.encode(String(value.length));
        records.push([name, size, value]);
        total += name.length + 1 + size.length + 1 + value.length;
    }
    const p = _malloc(total + 1);
    let at = p;
    for (let k = 0; k < records.length; k++) {
        const name = records[k][0];
        const size = records[k][1];
        const value = records[k][2];
        HEAPU8.set(name, at);
        at += name.length;
        HEAPU8[at++] = 0;
        HEAPU8.set(size, at);
        at += size.length;
        HEAPU8[at++] = 0;
        for (let j = 0; j < value.length; j++) HEAPU8[at++] = value.charCodeAt(j) & 255;
    }
    HEAP32[length >> 2] = total;
    return p;
});

EM_JS(int, sr_storage_put, (const char* name, const char* bytes, int size), {
    let value = "";
    for (let i = 0; i < size; i += 8192) {
        value += String.fromCharCode.apply(
            null, HEAPU8.subarray(bytes + i, bytes + Math.min(size, i + 8192)));
    }
    try {
        window.localStorage.setItem("shooting-range:" + UTF8ToString(name), value);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace engine {

namespace {

void Restore(const std::filesystem::path& dataDir) {
    int length = 0;
    char* items = sr_storage_items(&length);
    std::string_view rest(items, static_cast<size_t>(length));
    while (!rest.empty()) {
        const size_t nameEnd = rest.find('\0');
        if (nameEnd == std::string_view::npos) {
            break;
        }
        const std::string name(rest.substr(0, nameEnd));
        rest.remove_prefix(nameEnd + 1);
        const size_t sizeEnd = rest.find('\0');
        if (sizeEnd == std::string_view::npos) {
            break;
        }
        const size_t size = std::strtoul(std::string(rest.substr(0, sizeEnd)).c_str(), nullptr, 10);
        rest.remove_prefix(sizeEnd + 1);
        if (size > rest.size()) {
            break;
        }
        const std::filesystem::path file = dataDir / name;
        // Only files inside the data folder: an item's name is outside input.
        const auto relative = file.lexically_normal().lexically_relative(dataDir);
        if (!relative.empty() && *relative.begin() != ".." && relative.is_relative()) {
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(rest.data(), static_cast<std::streamsize>(size));
            if (!out) {
                Log::Warning(Format("Browser storage: could not put back '{0}'", name));
            }
        }
        rest.remove_prefix(size);
    }
    std::free(items);
}

}  // namespace

bool BrowserStorage::Attach(const std::filesystem::path& dataDir, std::string& problem) {
    if (!sr_storage_works()) {
        problem =
            "this browser keeps no storage for the page (a private window?): progress "
            "will not be saved";
        return false;
    }
    Restore(dataDir);
    const std::filesystem::path root = dataDir.lexically_normal();
    SetFileCommitHook([root](const std::filesystem::path& file, std::string_view bytes) {
        const auto relative = file.lexically_normal().lexically_relative(root);
        if (relative.empty() || *relative.begin() == "..") {
            return;
        }
        static bool warned = false;
        const std::string name = relative.generic_string();
        if (!sr_storage_put(name.c_str(), bytes.data(), static_cast<int>(bytes.size())) &&
            !warned) {
            warned = true;
            Log::Warning(
                Format("Browser storage is full or refused '{0}': progress may not be "
                       "kept after the page is closed",
                       name));
        }
    });
    return true;
}

}  // namespace engine
