/*
 * Mirrors the data folder into the browser's localStorage. Small JavaScript functions do the
 * storage access, while Mirror remembers what it has stored or put back, so unchanged files cost
 * no write. Attach probes the storage, writes the items back to files and only then installs the
 * commit hook; from there each committed file goes through Put, followed by a Sync over the
 * folder. The hook and BrowserStorage::Sync reach the one Mirror through g_mirror, which stays
 * null until Attach succeeds.
 */
#include "engine/platform/web/BrowserStorage.h"

#include <emscripten.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string_view>
#include <system_error>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"

// Items of the page's storage are "shooting-range:" and the path inside the data folder; the
// bytes are kept one character each (a UTF-16 string holds any byte unchanged).
// clang-format off
EM_JS(int, sr_storage_works, (), {
    try {
        // Reading the property may itself throw when storage is switched off, so it sits inside
        // the try; the trial write also catches a storage that exists but takes nothing.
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
        // Other items of the same origin are passed over, and so is the probe key, which a page
        // closed in the middle of the trial could leave behind.
        if (!key || !key.startsWith(prefix) || key == prefix + "?") continue;
        const name = encoder.encode(key.substring(prefix.length));
        const value = s.getItem(key) || "";
        // One character stands for one byte, so value.length is the byte count. A five-byte file
        // a.txt gives the name, 0, the digit 5, 0 and the bytes: 5 + 1 + 1 + 1 + 5 = 13.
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
        // Each byte becomes one argument of fromCharCode, and engines limit the arguments of a
        // call, so the bytes go in slices of 8192; 20000 bytes take three calls.
        value += String.fromCharCode.apply(
            null, HEAPU8.subarray(bytes + i, bytes + Math.min(size, i + 8192)));
    }
    try {
        // setItem throws when the quota is used up; the 0 then returned makes Put leave its record
        // as it was.
        window.localStorage.setItem("shooting-range:" + UTF8ToString(name), value);
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, sr_storage_remove, (const char* name), {
    try {
        window.localStorage.removeItem("shooting-range:" + UTF8ToString(name));
    } catch (e) {
    }
});
// clang-format on

namespace engine {

namespace {

// What the page's storage holds, by path inside the data folder.
struct Mirror {
    std::filesystem::path root;
    std::map<std::string, std::string> stored;
    bool warned = false;

    void Put(const std::string& name, std::string_view bytes) {
        // Sync offers unchanged files too; this comparison keeps them from being written again.
        auto it = stored.find(name);
        if (it != stored.end() && it->second == bytes) {
            return;
        }
        if (!sr_storage_put(name.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
            if (!warned) {
                warned = true;
                Log::Warning(
                    Format("Browser storage is full or refused '{0}': progress may not "
                           "be kept after the page is closed",
                           name));
            }
            // The map keeps the old content, so the next Sync sees a difference and tries again,
            // without a second warning.
            return;
        }
        stored[name] = std::string(bytes);
    }

    // The data folder as it is now: new and changed files stored, gone ones removed (a damaged
    // file the game has moved aside is kept under its new name, as on a disk).
    void Sync() {
        std::set<std::string> seen;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) {
                continue;
            }
            // The same relative form with forward slashes as the keys made by Restore and the
            // commit hook, so a file has one key whichever way it comes.
            const std::string name = it->path().lexically_relative(root).generic_string();
            const FileContents read = ReadFile(it->path());
            if (!read) {
                continue;
            }
            seen.insert(name);
            Put(name, read.bytes);
        }
        for (auto it = stored.begin(); it != stored.end();) {
            if (seen.count(it->first)) {
                ++it;
                continue;
            }
            sr_storage_remove(it->first.c_str());
            it = stored.erase(it);
        }
    }

    void Restore() {
        int length = 0;
        char* items = sr_storage_items(&length);
        std::string_view rest(items, static_cast<size_t>(length));
        // Takes one record off the front per pass. A missing terminator or a size beyond the
        // remaining bytes ends the loop, as the start of the next record cannot be known then.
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
            const size_t size =
                std::strtoul(std::string(rest.substr(0, sizeEnd)).c_str(), nullptr, 10);
            rest.remove_prefix(sizeEnd + 1);
            if (size > rest.size()) {
                break;
            }
            const std::string_view bytes = rest.substr(0, size);
            rest.remove_prefix(size);
            // Only files inside the data folder: an item's name is outside input.
            const std::filesystem::path file = (root / name).lexically_normal();
            // With root /data, the name ../x becomes /x, whose relative path ../x is refused;
            // a/../b becomes b and is accepted.
            const auto relative = file.lexically_relative(root);
            if (relative.empty() || *relative.begin() == ".." || !relative.is_relative()) {
                continue;
            }
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                Log::Warning(Format("Browser storage: could not put back '{0}'", name));
                // Not entered in stored, so Sync will not take the item for a deleted file and
                // remove it from the storage.
                continue;
            }
            stored[relative.generic_string()] = std::string(bytes);
        }
        std::free(items);
    }
};

Mirror* g_mirror = nullptr;

}  // namespace

bool BrowserStorage::Attach(const std::filesystem::path& dataDir, std::string& problem) {
    if (!sr_storage_works()) {
        problem =
            "this browser keeps no storage for the page (a private window?): progress "
            "will not be saved";
        return false;
    }
    // Static, because the hook goes on using it through g_mirror after Attach returns; g_mirror is
    // therefore set before the hook.
    static Mirror mirror;
    mirror.root = dataDir.lexically_normal();
    mirror.Restore();
    g_mirror = &mirror;
    SetFileCommitHook([](const std::filesystem::path& file, std::string_view bytes) {
        const auto relative = file.lexically_normal().lexically_relative(g_mirror->root);
        if (relative.empty() || *relative.begin() == "..") {
            return;
        }
        g_mirror->Put(relative.generic_string(), bytes);
        g_mirror->Sync();
    });
    return true;
}

void BrowserStorage::Sync() {
    if (g_mirror) {
        g_mirror->Sync();
    }
}

}  // namespace engine
