#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Keeps the files of the data folder in the page's local storage, so stored progress survives
// a reload: at start every stored file is put back into the (in-memory) file system, and from
// then on each atomic write is copied into the storage as one item, which the browser replaces
// whole, so a reload during a save finds the old content or the new, never a mix.
class BrowserStorage {
public:
    // Puts the stored files of `dataDir` back and starts copying writes. False, with `problem`
    // set, when the page has no storage (a private window, storage switched off): the game
    // then runs without saving.
    static bool Attach(const std::filesystem::path& dataDir, std::string& problem);
    // Brings the storage up to the data folder as it is now (files written other than by an
    // atomic write, a damaged file the game has moved aside, files it removed). Each atomic
    // write does this too.
    static void Sync();
};

}  // namespace engine
