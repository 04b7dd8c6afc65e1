#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "game/input/IInputSaver.h"

namespace Korvex {

// Writes the XML mapping file (the form InputLoaderXML reads): UTF-8, two spaces of indent per
// level, one element per line, numbers in invariant form.
//
// One of three targets, each by its own constructor: a file (replaced atomically: written to a
// temporary file beside it, flushed, then renamed over it, so a failed write keeps the old
// file), a byte stream (written from its current position and left open), or a growable text
// buffer (appended to). A missing one is an argument error that Save reports.
class InputSaverXML final : public IInputSaver {
public:
    explicit InputSaverXML(std::filesystem::path filename);
    explicit InputSaverXML(std::ostream* stream);
    explicit InputSaverXML(std::string* output);

    std::optional<InputFileError> Save(const SaveLoadParameters& parameters) override;

private:
    std::string TargetName() const;

    std::filesystem::path _filename;
    std::ostream* _outputStream = nullptr;
    std::string* _output = nullptr;
    const char* _missingArgument = nullptr;
};

}  // namespace Korvex
