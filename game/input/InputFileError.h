#pragma once

#include <optional>
#include <string>
#include <utility>

namespace Korvex {

// Why a mapping file could not be read or written: the file (or "<stream>", "<text>"), the line
// where the problem is (0 when it has none) and what the problem is.
struct InputFileError {
    std::string file;
    int line = 0;
    std::string problem;

    std::string ToString() const;
};

// A value read from a mapping file, or the error that kept it from being read.
template <typename T>
struct InputFileResult {
    T value{};
    std::optional<InputFileError> error;

    explicit operator bool() const { return !error; }
    static InputFileResult Failure(InputFileError e) {
        InputFileResult r;
        r.error = std::move(e);
        return r;
    }
};

}  // namespace Korvex
