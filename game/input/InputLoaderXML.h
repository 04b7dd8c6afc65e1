#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/input/IInputLoader.h"

namespace Korvex {

// Reads the XML mapping file: a root element (written as `Input`) with the four player default
// attributes, `InputConfiguration` elements with a `name`, and inside them `AxisConfiguration`
// elements with a `name` and one simple child element per binding field.
//
// One of three sources, each by its own constructor: a file, a byte stream (read from its
// current position, left open), or a text already in memory. A missing one (an empty file name,
// a null stream or text) is an argument error that Load and LoadSelective report; a source that
// cannot be read (a directory at the file's path, a failing device) is reported the same way,
// since reading never throws.
//
// Only well-formed XML 1.0 is read (see XmlWellFormedCheck); anything else fails with its line.
// Documents whose elements nest deeper than kMaxDepth levels are refused, so a hostile file
// cannot make any later walk over the tree exhaust the stack.
class InputLoaderXML final : public IInputLoader {
public:
    static constexpr int kMaxDepth = 32;

    explicit InputLoaderXML(std::filesystem::path filename);
    explicit InputLoaderXML(std::istream* stream);
    explicit InputLoaderXML(const std::string* reader);

    InputFileResult<SaveLoadParameters> Load() override;
    InputFileResult<std::shared_ptr<InputConfiguration>> LoadSelective(
        std::string_view inputConfigName) override;

private:
    class Document;

    // The whole document as UTF-8 text, or why it cannot be had.
    std::optional<InputFileError> ReadSource(std::string& text) const;
    std::string SourceName() const;

    std::filesystem::path _filename;
    std::istream* _inputStream = nullptr;
    const std::string* _textReader = nullptr;
    const char* _missingArgument = nullptr;
};

}  // namespace Korvex
