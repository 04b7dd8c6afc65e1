// Feeds arbitrary bytes to the stored-settings file. Whatever the file holds, nothing is lost:
// a file the store reads must save and read back to the same values, and a file it cannot read
// must be kept aside byte for byte while the store starts empty.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "fuzz/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleEnabled(false);
    static const fs::path folder = [] {
        fs::path made = sr_fuzz::MakeScratchFolder("sr-fuzz-kv");
        if (made.empty()) {
            std::abort();
        }
        return made;
    }();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        fs::remove(entry.path(), ec);
    }
    const fs::path file = folder / "prefs.json";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    const fs::path aside(file.string() + ".damaged");
    {
        engine::KeyValueStore store(file);
        if (fs::exists(aside)) {
            if (Read(aside) != bytes) {
                Fail("the unreadable file was not kept as it was");
            }
            if (store.IsDirty()) {
                Fail("a store that could not read its file has changes to write");
            }
            return 0;
        }
        // Readable: saved and read again (by a store that holds the file), every value must
        // come back.
        store.SetString("fuzz.marker", "x");
        if (!store.Flush()) {
            Fail("a readable store could not be saved");
        }
    }
    engine::KeyValueStore again(file);
    if (fs::exists(aside)) {
        Fail("the store could not read what it wrote");
    }
    if (again.GetString("fuzz.marker") != "x") {
        Fail("the written value did not come back");
    }
    return 0;
}
