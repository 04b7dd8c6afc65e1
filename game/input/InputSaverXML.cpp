/*
 * Turns the input configurations and the four player defaults into an XML document and delivers it
 * to the one target chosen by the constructor. Save first reports a missing target, then looks for
 * text that XML cannot hold, and only then builds the document in memory and writes it out. Both
 * checks come before any output, so a save they refuse leaves the target untouched. Whatever the
 * target, the output passes through the same escaping writer, so all three receive the same bytes.
 */
#include "game/input/InputSaverXML.h"

#include <cstring>
#include <sstream>
#include <utility>

#include <pugixml.hpp>

#include "engine/core/AtomicFile.h"
#include "game/input/InvariantNumbers.h"
#include "game/input/XmlNames.h"
#include "game/input/XmlWellFormedCheck.h"

namespace Korvex {

namespace {

class StringWriter final : public pugi::xml_writer {
public:
    // The string stays the caller's and must outlive the writer. pugixml may hand over one
    // document in several pieces, so each is appended.
    explicit StringWriter(std::string& out) : m_out(out) {}
    void write(const void* data, size_t size) override {
        m_out.append(static_cast<const char*>(data), size);
    }

private:
    std::string& m_out;
};

// pugixml writes a carriage return inside text as it is, and a reader's line-end handling
// turns it into a line feed. In this document a raw CR can only come from text (attribute
// values are escaped, the layout uses line feeds), so writing it as a character reference
// keeps descriptions exactly as they were.
class CarriageReturnEscaper final : public pugi::xml_writer {
public:
    explicit CarriageReturnEscaper(pugi::xml_writer& target) : m_target(target) {}
    void write(const void* data, size_t size) override {
        const char* p = static_cast<const char*>(data);
        const char* end = p + size;
        // Copies the stretches between carriage returns unchanged: "a", CR, "b" goes out as three
        // writes, "a", the reference and "b". A CR is a single byte, so it does not matter where
        // pugixml splits its output.
        while (p < end) {
            const char* cr =
                static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
            if (!cr) {
                m_target.write(p, static_cast<size_t>(end - p));
                return;
            }
            if (cr > p) {
                m_target.write(p, static_cast<size_t>(cr - p));
            }
            m_target.write("&#13;", 5);
            p = cr + 1;
        }
    }

private:
    pugi::xml_writer& m_target;
};

void Write(const pugi::xml_document& doc, pugi::xml_writer& target) {
    CarriageReturnEscaper escaper(target);
    // The output must stay UTF-8, because the escaper searches single bytes and a CR byte cannot
    // be part of a longer UTF-8 character. In UTF-16 that search would damage the text. pugixml
    // adds no declaration of its own, as BuildDocument has already put one in.
    doc.save(escaper, "  ", pugi::format_indent, pugi::encoding_utf8);
}

void AddText(pugi::xml_node parent, const char* name, const std::string& text) {
    pugi::xml_node element = parent.append_child(name);
    // An empty text still gets its element, just without a text node inside.
    if (!text.empty()) {
        element.append_child(pugi::node_pcdata).set_value(text.c_str());
    }
}

// The first text of the parameters that no XML 1.0 document can hold (a control character,
// broken UTF-8), named by where it is. The reader refuses such a document, so writing one
// would lose the whole file at the next load.
std::optional<std::string> Unstorable(const SaveLoadParameters& p) {
    const auto check = [](const std::string& text,
                          const std::string& where) -> std::optional<std::string> {
        if (const auto problem = XmlWellFormedCheck::Characters(text)) {
            return where + ": " + problem->text;
        }
        return std::nullopt;
    };
    const std::pair<const char*, const std::string*> defaults[] = {
        {xml::kPlayerOneDefault, &p.playerOneDefault},
        {xml::kPlayerTwoDefault, &p.playerTwoDefault},
        {xml::kPlayerThreeDefault, &p.playerThreeDefault},
        {xml::kPlayerFourDefault, &p.playerFourDefault},
    };
    for (const auto& [name, value] : defaults) {
        if (auto problem = check(*value, name)) {
            return problem;
        }
    }
    // Without a configuration list only the player defaults need checking, which matches the bare
    // root element that BuildDocument then writes.
    if (!p.inputConfigurations) {
        return std::nullopt;
    }
    for (const auto& configuration : *p.inputConfigurations) {
        // Null configurations and axes are skipped here and in BuildDocument alike. The two walks
        // must cover the same entries, or unchecked text could reach the file.
        if (!configuration) {
            continue;
        }
        const std::string of = "configuration '" + configuration->name + "'";
        if (auto problem = check(configuration->name, "the name of " + of)) {
            return problem;
        }
        for (const auto& axis : configuration->axes) {
            if (!axis) {
                continue;
            }
            const std::string where = "axis '" + axis->name + "' of " + of;
            // Name and description are the free text of an axis. Its other fields are written from
            // enum names and formatted numbers, so they are not checked; a new text field would
            // need its own check here.
            if (auto problem = check(axis->name, "the name of " + where)) {
                return problem;
            }
            if (auto problem = check(axis->description, "the description of " + where)) {
                return problem;
            }
        }
    }
    return std::nullopt;
}

// Nodes are written in the order they are appended, so the declaration has to come first. The
// configurations and axes keep the order of their lists.
void BuildDocument(const SaveLoadParameters& p, pugi::xml_document& doc) {
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    declaration.append_attribute("standalone") = "yes";

    pugi::xml_node root = doc.append_child(xml::kRoot);
    root.append_attribute(xml::kPlayerOneDefault) = p.playerOneDefault.c_str();
    root.append_attribute(xml::kPlayerTwoDefault) = p.playerTwoDefault.c_str();
    root.append_attribute(xml::kPlayerThreeDefault) = p.playerThreeDefault.c_str();
    root.append_attribute(xml::kPlayerFourDefault) = p.playerFourDefault.c_str();
    if (!p.inputConfigurations) {
        return;
    }
    for (const auto& configuration : *p.inputConfigurations) {
        if (!configuration) {
            continue;
        }
        pugi::xml_node c = root.append_child(xml::kInputConfiguration);
        c.append_attribute(xml::kName) = configuration->name.c_str();
        for (const auto& axis : configuration->axes) {
            if (!axis) {
                continue;
            }
            const AxisConfiguration& a = *axis;
            pugi::xml_node e = c.append_child(xml::kAxisConfiguration);
            e.append_attribute(xml::kName) = a.name.c_str();
            AddText(e, xml::kDescription, a.description);
            // A key without a name is written as "None", and a type outside the enum as "Button"
            // further down, so such values do not survive a save and load.
            AddText(e, xml::kPositive, InputKeyName(a.positive));
            AddText(e, xml::kAltPositive, InputKeyName(a.altPositive));
            AddText(e, xml::kNegative, InputKeyName(a.negative));
            AddText(e, xml::kAltNegative, InputKeyName(a.altNegative));
            AddText(e, xml::kDeadZone, FormatInvariantFloat(a.deadZone));
            AddText(e, xml::kGravity, FormatInvariantFloat(a.gravity));
            AddText(e, xml::kSensitivity, FormatInvariantFloat(a.sensitivity));
            AddText(e, xml::kSnap, FormatInvariantBool(a.snap));
            AddText(e, xml::kInvert, FormatInvariantBool(a.invert));
            AddText(e, xml::kType, InputTypeName(a.type));
            AddText(e, xml::kAxis, FormatInvariantInt(a.axis));
            AddText(e, xml::kJoystick, FormatInvariantInt(a.joystick));
        }
    }
}

}  // namespace

InputSaverXML::InputSaverXML(std::filesystem::path filename) : _filename(std::move(filename)) {
    // Tests the member, since the parameter has been moved from. The constructors only note what
    // is missing; the error comes out when Save is called.
    if (_filename.empty()) {
        _missingArgument = "filename";
    }
}

InputSaverXML::InputSaverXML(std::ostream* stream) : _outputStream(stream) {
    if (!stream) {
        _missingArgument = "stream";
    }
}

InputSaverXML::InputSaverXML(std::string* output) : _output(output) {
    if (!output) {
        _missingArgument = "output";
    }
}

std::string InputSaverXML::TargetName() const {
    if (_outputStream) {
        return "<stream>";
    }
    if (_output) {
        return "<text>";
    }
    // This is also reached when a null stream or output was passed; the path is then empty, and so
    // is the name in the error.
    return _filename.string();
}

std::optional<InputFileError> InputSaverXML::Save(const SaveLoadParameters& parameters) {
    if (_missingArgument) {
        return InputFileError{TargetName(), 0,
                              std::string("argument '") + _missingArgument + "' is missing"};
    }
    if (std::optional<std::string> problem = Unstorable(parameters)) {
        return InputFileError{TargetName(), 0, "cannot be saved: " + *problem};
    }
    pugi::xml_document doc;
    BuildDocument(parameters, doc);

    if (_output) {
        // Appending means that a second Save to the same string puts a second document behind the
        // first.
        StringWriter writer(*_output);
        Write(doc, writer);
        return std::nullopt;
    }
    if (_outputStream) {
        pugi::xml_writer_stream writer(*_outputStream);
        Write(doc, writer);
        // The flush comes before the test so that a failure to pass on buffered bytes shows in the
        // stream state. A stream that had already failed earlier is reported as well.
        _outputStream->flush();
        if (!*_outputStream) {
            return InputFileError{TargetName(), 0, "the stream could not be written"};
        }
        return std::nullopt;
    }

    // The whole text is rendered in memory first, because the atomic write takes the complete
    // content in one call.
    std::ostringstream text;
    pugi::xml_writer_stream writer(text);
    Write(doc, writer);
    if (const engine::FileWriteResult result =
            engine::WriteFileAtomically(_filename, text.str(), {false, nullptr});
        !result) {
        return InputFileError{TargetName(), 0, result.error};
    }
    return std::nullopt;
}

}  // namespace Korvex
