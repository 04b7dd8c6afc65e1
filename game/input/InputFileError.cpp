/*
 * Formats an error as "file:line: problem", without the line when it is 0 and without any prefix
 * when the file is empty.
 */
#include "game/input/InputFileError.h"

namespace Korvex {

std::string InputFileError::ToString() const {
    std::string out;
    if (!file.empty()) {
        out = file;
        if (line > 0) {
            out += ":" + std::to_string(line);
        }
        out += ": ";
    }
    out += problem;
    return out;
}

}  // namespace Korvex
