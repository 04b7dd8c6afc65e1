// Feeds arbitrary bytes to the game-services file (best scores and unlocked achievements).
// Whatever the file holds, nothing is lost: a file the service reads is left as it is and, once
// saved, reads back with the same records; a file it cannot read is kept aside byte for byte
// while the service starts empty.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/LocalGameServices.h"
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

engine::LocalGameServicesOptions OptionsFor(const fs::path& file) {
    engine::LocalGameServicesOptions o;
    o.file = file;
    o.leaderboards = {"leaderboard_levels"};
    o.achievements = {"training_begin", "fuzz_marker"};
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleEnabled(false);
    static const fs::path folder = [] {
        fs::path made = sr_fuzz::MakeScratchFolder("sr-fuzz-gs");
        if (made.empty()) {
            std::abort();
        }
        return made;
    }();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        fs::remove_all(entry.path(), ec);
    }
    const fs::path file = folder / "game_services.json";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    const fs::path aside(file.string() + ".unreadable");
    std::optional<int64_t> best;
    bool unlocked = false;
    {
        engine::LocalGameServices services(OptionsFor(file));
        if (fs::exists(aside)) {
            if (Read(aside) != bytes) {
                Fail("the unreadable file was not kept as it was");
            }
            if (fs::exists(file)) {
                Fail("the unreadable file was both kept and moved");
            }
            if (services.BestScore("leaderboard_levels") || services.IsUnlocked("training_begin")) {
                Fail("a service that could not read its file has records");
            }
            return 0;
        }
        if (Read(file) != bytes) {
            Fail("reading the file changed it");
        }
        // Readable: saved and read again (by a service that holds the file), every record must
        // come back.
        best = services.BestScore("leaderboard_levels");
        unlocked = services.IsUnlocked("training_begin");
        services.UnlockAchievement("fuzz_marker");
    }
    engine::LocalGameServices again(OptionsFor(file));
    if (fs::exists(aside)) {
        Fail("the service could not read what it wrote");
    }
    if (!again.IsUnlocked("fuzz_marker")) {
        Fail("the written unlock did not come back");
    }
    if (again.BestScore("leaderboard_levels") != best ||
        again.IsUnlocked("training_begin") != unlocked) {
        Fail("a record read from the file was lost by a save");
    }
    return 0;
}
