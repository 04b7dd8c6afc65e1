#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace sr_fuzz {

// A new, empty folder "<prefix>-<six random characters>" in the temporary folder (TMPDIR),
// made by mkdtemp, whose template ends in the six characters it replaces; an empty path when it
// cannot be made.
inline std::filesystem::path MakeScratchFolder(const std::string& prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (prefix + "-" + std::string(6, 'X'))).string();
    if (!mkdtemp(pattern.data())) {
        return {};
    }
    return pattern;
}

}  // namespace sr_fuzz
