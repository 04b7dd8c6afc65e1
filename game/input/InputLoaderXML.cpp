/*
 * Turns a mapping document from a file, a stream or a string into input configurations. Load and
 * LoadSelective take the same path: ReadSource fetches the text, Document::Parse checks it and
 * builds the tree, and ReadConfiguration and ReadAxis fill the objects from its elements. The
 * first error ends the load and is returned with its source name and, where known, its line;
 * whatever was read before it is dropped. Unknown key and type names are such errors, while
 * numbers and flags that do not parse take fallback values.
 */
#include "game/input/InputLoaderXML.h"

#include <algorithm>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/ReadFile.h"
#include "engine/core/Utf8.h"
#include "game/input/InvariantNumbers.h"
#include "game/input/XmlNames.h"
#include "game/input/XmlWellFormedCheck.h"

namespace Korvex {

namespace {

// --- decoding -----------------------------------------------------------------------------------

uint8_t Byte(const std::string& s, size_t i) {
    // The cast matters where char is signed: a 0xFF byte would otherwise widen to -1 and not equal
    // the 0xFF of a mark.
    return static_cast<uint8_t>(s[i]);
}

// Text read from a file or a byte stream, honouring a byte-order mark the way a text reader
// does: UTF-32 and UTF-16 (either byte order) become UTF-8, a UTF-8 mark is dropped, and text
// without a mark is taken as UTF-8. Broken sequences become U+FFFD.
std::string DecodeText(std::string bytes) {
    const size_t n = bytes.size();
    const auto starts = [&](std::initializer_list<uint8_t> mark) {
        if (n < mark.size()) {
            return false;
        }
        size_t i = 0;
        for (uint8_t b : mark) {
            if (Byte(bytes, i++) != b) {
                return false;
            }
        }
        return true;
    };
    // The four-byte marks have to be tested before the two-byte ones: FF FE 00 00 also starts with
    // FF FE, so little-endian UTF-32 would be taken for UTF-16.
    if (starts({0xFF, 0xFE, 0x00, 0x00}) || starts({0x00, 0x00, 0xFE, 0xFF})) {
        const bool little = Byte(bytes, 0) == 0xFF;
        std::string out;
        for (size_t i = 4; i + 3 < n; i += 4) {
            const uint32_t cp =
                little ? (uint32_t{Byte(bytes, i)} | uint32_t{Byte(bytes, i + 1)} << 8 |
                          uint32_t{Byte(bytes, i + 2)} << 16 | uint32_t{Byte(bytes, i + 3)} << 24)
                       : (uint32_t{Byte(bytes, i + 3)} | uint32_t{Byte(bytes, i + 2)} << 8 |
                          uint32_t{Byte(bytes, i + 1)} << 16 | uint32_t{Byte(bytes, i)} << 24);
            engine::AppendUtf8(out, cp);
        }
        // One to three bytes left after the last whole unit stand for a cut-off character and
        // become a single U+FFFD. The subtraction cannot wrap, since a matched mark means n is at
        // least 4.
        if ((n - 4) % 4 != 0) {
            engine::AppendUtf8(out, 0xFFFD);
        }
        return out;
    }
    if (starts({0xFF, 0xFE}) || starts({0xFE, 0xFF})) {
        const bool little = Byte(bytes, 0) == 0xFF;
        const auto unit = [&](size_t i) -> uint32_t {
            return little ? (uint32_t{Byte(bytes, i)} | uint32_t{Byte(bytes, i + 1)} << 8)
                          : (uint32_t{Byte(bytes, i + 1)} | uint32_t{Byte(bytes, i)} << 8);
        };
        std::string out;
        size_t i = 2;
        for (; i + 1 < n; i += 2) {
            uint32_t cp = unit(i);
            // A high surrogate is joined with the low one after it, if that unit is complete: D83D
            // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2 then skips
            // the low half. A high surrogate without its partner is passed on by itself, and the
            // unit after it is decoded normally.
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < n) {
                const uint32_t low = unit(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            engine::AppendUtf8(out, cp);
        }
        // Here i is either n or n - 1; the latter means an odd byte was left over.
        if (i < n) {
            engine::AppendUtf8(out, 0xFFFD);
        }
        return out;
    }
    if (starts({0xEF, 0xBB, 0xBF})) {
        bytes.erase(0, 3);
    }
    return bytes;
}

// --- the parsed document
// --------------------------------------------------------------------------

// Line numbers for offsets into the text, counted before in-place parsing overwrites any of it.
class LineIndex {
public:
    explicit LineIndex(std::string_view text) {
        // Offsets are collected in ascending order, which the binary search in LineOf depends on.
        for (size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
            m_newlines.push_back(i);
        }
    }
    int LineOf(ptrdiff_t offset) const {
        if (offset < 0) {
            return 0;
        }
        const auto it =
            std::lower_bound(m_newlines.begin(), m_newlines.end(), static_cast<size_t>(offset));
        return static_cast<int>(it - m_newlines.begin()) + 1;
    }

private:
    std::vector<size_t> m_newlines;
};

// Walks the nodes below `top` in document order without recursion, so the depth of a document
// never reaches the call stack. `visit(node, depth)` gets depth 1 for the children of `top`.
template <typename Visit>
void WalkBelow(pugi::xml_node top, Visit&& visit) {
    pugi::xml_node n = top.first_child();
    int depth = 1;
    while (n) {
        // A false from the visitor ends the whole walk, not just the branch below this node.
        if (!visit(n, depth)) {
            return;
        }
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            ++depth;
            continue;
        }
        // At a leaf, climb to the nearest ancestor that has a next sibling. The test against `top`
        // comes first, so the walk ends there and does not stray into the siblings of `top`.
        while (n != top && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        n = n == top ? pugi::xml_node() : n.next_sibling();
    }
}

// The concatenated text of every text and CDATA node below `element`.
std::string InnerText(pugi::xml_node element) {
    std::string text;
    // The pieces are joined because one value may be split over several nodes: A<![CDATA[B]]>
    // gives "AB". Text inside nested elements is included too.
    WalkBelow(element, [&](pugi::xml_node n, int) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            text += n.value();
        }
        return true;
    });
    return text;
}

// Drops a namespace prefix, so "x:type" and "type" compare equal. The result is a view into `name`
// and is valid only as long as that text is.
std::string_view LocalName(const char* name) {
    const std::string_view n(name);
    const size_t colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

}  // namespace

// A parsed mapping document with what its error messages need.
class InputLoaderXML::Document {
public:
    // `m_lines` is built from the member `m_text`, not from the parameter, which has been moved
    // from by then. This relies on `m_text` being declared before `m_lines`.
    Document(std::string text, std::string source)
        : m_text(std::move(text)), m_lines(m_text), m_source(std::move(source)) {}

    std::optional<InputFileError> Parse() {
        // The parser lets through much that XML forbids, so the text is also checked on its
        // own, before the in-place parse rewrites it. Where both object, the parser's report
        // is the one given.
        const std::optional<XmlWellFormedCheck::Problem> problem = XmlWellFormedCheck::Run(m_text);
        // The text is UTF-8 by now, so the encoding is stated rather than detected.
        // `parse_ws_pcdata_single` keeps whitespace that is the only content of an element, so a
        // description of two spaces stays two spaces; whitespace between elements is still
        // dropped.
        const pugi::xml_parse_result result = m_doc.load_buffer_inplace(
            m_text.data(), m_text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
            pugi::encoding_utf8);
        if (!result) {
            return Error(result.offset,
                         std::string("not well-formed XML: ") + result.description());
        }
        if (problem) {
            return Error(static_cast<ptrdiff_t>(problem->offset),
                         "not well-formed XML: " + problem->text);
        }
        std::optional<InputFileError> tooDeep;
        // The root element counts as level 1. Only elements are measured, so text inside an
        // element at the deepest allowed level is accepted. The walk stops at the first element
        // that is too deep, and that one is reported.
        WalkBelow(m_doc, [&](pugi::xml_node n, int depth) {
            if (depth > kMaxDepth && n.type() == pugi::node_element) {
                tooDeep = Error(n.offset_debug(), "elements are nested deeper than " +
                                                      std::to_string(kMaxDepth) + " levels");
                return false;
            }
            return true;
        });
        return tooDeep;
    }

    // Not null once Parse has succeeded, because the parser reports a document without a root
    // element as an error.
    pugi::xml_node Root() const { return m_doc.document_element(); }

    // A configuration element with its axes; an error for an unknown key or type name.
    std::optional<InputFileError> ReadConfiguration(pugi::xml_node element,
                                                    InputConfiguration& out) const {
        const pugi::xml_attribute name = element.attribute(xml::kName);
        // Only an absent attribute gets the substitute name; name="" stays empty.
        out.name = name ? name.value() : "Unnamed Configuration";
        // Matched by the full element name, prefix included, unlike the fields inside an axis.
        // Other children are skipped. On an error `out` keeps the axes read so far, so callers
        // have to discard it.
        for (pugi::xml_node child : element.children(xml::kAxisConfiguration)) {
            auto axis = std::make_shared<AxisConfiguration>();
            if (auto error = ReadAxis(child, *axis)) {
                return error;
            }
            out.axes.push_back(std::move(axis));
        }
        return std::nullopt;
    }

private:
    InputFileError Error(ptrdiff_t offset, std::string problem) const {
        return InputFileError{m_source, m_lines.LineOf(offset), std::move(problem)};
    }

    std::optional<InputFileError> ReadAxis(pugi::xml_node element, AxisConfiguration& a) const {
        const pugi::xml_attribute name = element.attribute(xml::kName);
        a.name = name ? name.value() : "Unnamed Axis";
        // Fields may come in any order and unknown ones are ignored. A field that is absent keeps
        // the value a new AxisConfiguration has, and a repeated one overwrites the earlier value.
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            const std::string_view field = LocalName(child.name());
            if (field == xml::kDescription) {
                a.description = InnerText(child);
            } else if (field == xml::kPositive || field == xml::kAltPositive ||
                       field == xml::kNegative || field == xml::kAltNegative) {
                const std::string text = InnerText(child);
                const std::optional<InputKey> key = AxisConfiguration::StringToKey(text);
                // A key name that is not recognised fails the whole load instead of falling back,
                // and the message carries the axis and the text found.
                if (!key) {
                    return Error(child.offset_debug(), "<" + std::string(field) + "> of axis '" +
                                                           a.name + "' names no key: '" + text +
                                                           "'");
                }
                (field == xml::kPositive      ? a.positive
                 : field == xml::kAltPositive ? a.altPositive
                 : field == xml::kNegative    ? a.negative
                                              : a.altNegative) = *key;
            } else if (field == xml::kDeadZone) {
                // From here on, text that does not parse is replaced without an error: 0 for the
                // dead zone, 1 for gravity and sensitivity, so "abc" as sensitivity gives 1. These
                // fallbacks apply only when the element is present.
                a.deadZone = ParseInvariantFloat(InnerText(child)).value_or(0.0f);
            } else if (field == xml::kGravity) {
                a.gravity = ParseInvariantFloat(InnerText(child)).value_or(1.0f);
            } else if (field == xml::kSensitivity) {
                a.sensitivity = ParseInvariantFloat(InnerText(child)).value_or(1.0f);
            } else if (field == xml::kSnap) {
                a.snap = ParseInvariantBool(InnerText(child)).value_or(false);
            } else if (field == xml::kInvert) {
                a.invert = ParseInvariantBool(InnerText(child)).value_or(false);
            } else if (field == xml::kType) {
                const std::string text = InnerText(child);
                const std::optional<InputType> type = AxisConfiguration::StringToInputType(text);
                if (!type) {
                    return Error(child.offset_debug(), "<type> of axis '" + a.name +
                                                           "' names no input type: '" + text + "'");
                }
                a.type = *type;
            } else if (field == xml::kAxis) {
                a.axis = ParseInvariantInt(InnerText(child)).value_or(0);
            } else if (field == xml::kJoystick) {
                a.joystick = ParseInvariantInt(InnerText(child)).value_or(0);
            }
        }
        return std::nullopt;
    }

    // The parsed tree points into this buffer, so it must not be changed or reallocated after
    // Parse. Being declared before `m_doc`, it is also destroyed after it.
    std::string m_text;
    LineIndex m_lines;
    std::string m_source;
    pugi::xml_document m_doc;
};

InputLoaderXML::InputLoaderXML(std::filesystem::path filename) : _filename(std::move(filename)) {
    // A constructor only records a missing argument; ReadSource turns it into an error when
    // something is loaded.
    if (_filename.empty()) {
        _missingArgument = "filename";
    }
}

// Only the pointer is kept, so the stream has to outlive the loads made through this object. The
// same goes for the string of the next constructor.
InputLoaderXML::InputLoaderXML(std::istream* stream) : _inputStream(stream) {
    if (!stream) {
        _missingArgument = "stream";
    }
}

InputLoaderXML::InputLoaderXML(const std::string* reader) : _textReader(reader) {
    if (!reader) {
        _missingArgument = "reader";
    }
}

std::string InputLoaderXML::SourceName() const {
    if (_inputStream) {
        return "<stream>";
    }
    if (_textReader) {
        return "<text>";
    }
    return _filename.string();
}

std::optional<InputFileError> InputLoaderXML::ReadSource(std::string& text) const {
    // Has to come first: a null stream or reader would otherwise fall through to reading
    // `_filename` as a file.
    if (_missingArgument) {
        return InputFileError{SourceName(), 0,
                              std::string("argument '") + _missingArgument + "' is missing"};
    }
    if (_textReader) {
        // Copied, because parsing overwrites its buffer and the caller's string must stay intact.
        // The string counts as decoded already, so no byte-order mark is looked for.
        text = *_textReader;
        return std::nullopt;
    }
    engine::FileContents read = _inputStream
                                    ? engine::ReadStream(_inputStream->rdbuf(), SourceName())
                                    : engine::ReadFile(_filename);
    if (!read) {
        const bool streamFailed =
            _inputStream && read.problem == engine::FileReadProblem::CannotRead;
        return InputFileError{
            SourceName(), 0,
            streamFailed ? "the stream could not be read: " + read.detail : read.Problem()};
    }
    text = DecodeText(std::move(read.bytes));
    return std::nullopt;
}

InputFileResult<SaveLoadParameters> InputLoaderXML::Load() {
    using Result = InputFileResult<SaveLoadParameters>;
    std::string text;
    if (auto error = ReadSource(text)) {
        return Result::Failure(std::move(*error));
    }
    Document doc(std::move(text), SourceName());
    if (auto error = doc.Parse()) {
        return Result::Failure(std::move(*error));
    }
    const pugi::xml_node root = doc.Root();
    Result result;
    SaveLoadParameters& p = result.value;
    // An absent attribute reads as "", so a player without a default in the file gets an empty
    // name.
    p.playerOneDefault = root.attribute(xml::kPlayerOneDefault).value();
    p.playerTwoDefault = root.attribute(xml::kPlayerTwoDefault).value();
    p.playerThreeDefault = root.attribute(xml::kPlayerThreeDefault).value();
    p.playerFourDefault = root.attribute(xml::kPlayerFourDefault).value();
    // Only direct children of the root are considered, and the root's own name is not checked.
    for (pugi::xml_node element : root.children(xml::kInputConfiguration)) {
        auto configuration = std::make_shared<InputConfiguration>();
        if (auto error = doc.ReadConfiguration(element, *configuration)) {
            return Result::Failure(std::move(*error));
        }
        p.inputConfigurations->push_back(std::move(configuration));
    }
    return result;
}

InputFileResult<std::shared_ptr<InputConfiguration>> InputLoaderXML::LoadSelective(
    std::string_view inputConfigName) {
    using Result = InputFileResult<std::shared_ptr<InputConfiguration>>;
    // An empty name returns null without an error before the source is touched, so even a missing
    // constructor argument goes unreported here.
    if (inputConfigName.empty()) {
        return {};
    }
    std::string text;
    if (auto error = ReadSource(text)) {
        return Result::Failure(std::move(*error));
    }
    Document doc(std::move(text), SourceName());
    if (auto error = doc.Parse()) {
        return Result::Failure(std::move(*error));
    }
    // The whole document must be well-formed, but keys and types are read only for the matching
    // configuration. An unknown key in another one fails Load and not this call.
    for (pugi::xml_node element : doc.Root().children(xml::kInputConfiguration)) {
        const pugi::xml_attribute name = element.attribute(xml::kName);
        // An element without a name attribute is not matched, even when asked for as "Unnamed
        // Configuration", the name Load would give it.
        if (name && inputConfigName == name.value()) {
            auto configuration = std::make_shared<InputConfiguration>();
            if (auto error = doc.ReadConfiguration(element, *configuration)) {
                return Result::Failure(std::move(*error));
            }
            Result result;
            result.value = std::move(configuration);
            return result;
        }
    }
    // No match is not an error: the result tests true while its value is null, so callers need to
    // check both.
    return {};
}

}  // namespace Korvex
