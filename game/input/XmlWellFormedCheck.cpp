// Index of this file:
//   [SECTION] characters
//   [SECTION] structure

// [SECTIONS] characters · structure (prolog, document type, elements, references)
#include "game/input/XmlWellFormedCheck.h"

#include <cstdint>
#include <cstdio>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Korvex {

namespace {

using Problem = XmlWellFormedCheck::Problem;

// =================================================================================================
// [SECTION] characters

bool IsSpace(char c) {
    // Unlike std::isspace, this leaves out vertical tab and form feed and does not depend on the
    // locale.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsXmlChar(uint32_t c) {
    // Below 0x20 just tab, line feed and carriage return pass. The gaps between the ranges shut
    // out the surrogates and U+FFFE and U+FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsNameStart(uint32_t c) {
    // The gaps are deliberate parts of the XML name rules: 0xD7 and 0xF7, the multiplication and
    // division signs, sit among letters but cannot start a name.
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(uint32_t c) {
    // Digits, '-' and '.' may follow but not lead, so "a-1" is a name and "1a" is not.
    return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The code point of the UTF-8 sequence at `i` and its length; length 0 for a broken, overlong
// or surrogate sequence.
size_t DecodeUtf8(std::string_view s, size_t i, uint32_t& cp) {
    // Plain char may be signed; without the cast a byte such as 0xE2 would be negative and pass
    // the test for ASCII below. The caller must give an index inside the text.
    const auto byte = [&](size_t k) {
        return static_cast<uint8_t>(s[k]);
    };
    const uint8_t b = byte(i);
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    size_t n = 0;
    // The smallest code point that needs n bytes. It exposes overlong forms: C0 AF decodes to
    // 0x2F, which is below 0x80, so the sequence is refused.
    uint32_t min = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 2;
        cp = b & 0x1F;
        min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3;
        cp = b & 0x0F;
        min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        // A continuation byte (0x80 to 0xBF) standing first, or a lead byte of 0xF8 and above,
        // ends up here.
        return 0;
    }
    // Tested before the continuation bytes are read, so a sequence cut off by the end of the text
    // does not read past it.
    if (i + n > s.size()) {
        return 0;
    }
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits. For E2 82 AC the value goes from 0x2 to 0x82 to
        // 0x20AC, which is above the minimum of 0x800 for three bytes.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

std::string CodePointName(uint32_t cp) {
    char buffer[16];
    // Pads to at least four digits, so 0xB gives "U+000B". The longest name for a decoded
    // character, "U+10FFFF", fits the buffer with its terminator.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

// Every character of a document must be one XML allows, wherever it stands.
std::optional<Problem> CheckCharacters(std::string_view t) {
    for (size_t i = 0; i < t.size();) {
        uint32_t cp = 0;
        const size_t n = DecodeUtf8(t, i, cp);
        // Returning here also keeps the loop moving, since a length of 0 would leave the index
        // where it is. The offset reported is that of the sequence's first byte.
        if (n == 0) {
            return Problem{i, "the text is not valid UTF-8"};
        }
        if (!IsXmlChar(cp)) {
            return Problem{i, "the character " + CodePointName(cp) + " is not allowed in XML"};
        }
        i += n;
    }
    return std::nullopt;
}

// =================================================================================================
// [SECTION] structure

// One pass over the markup. Each step returns false after recording the first problem.
class Scanner {
public:
    // The scanner keeps a view, not a copy, so the text must outlive it.
    explicit Scanner(std::string_view text) : m_t(text) {}

    // Document's own result can be ignored: a false return has gone through Fail, which leaves the
    // problem in m_problem.
    std::optional<Problem> Run() {
        Document();
        return m_problem;
    }

private:
    struct Open {
        std::string_view name;
        // Offset of the '<' of the start tag, used to report an element that is not closed.
        size_t at;
    };

    bool End() const { return m_p >= m_t.size(); }
    bool At(std::string_view s) const {
        // compare throws for a start beyond the end, hence the first test. Near the end it
        // compares just what is left, so a cut-off "<!-" is simply unequal to "<!--".
        return m_p <= m_t.size() && m_t.compare(m_p, s.size(), s) == 0;
    }
    bool AtSpace() const { return !End() && IsSpace(m_t[m_p]); }
    // Skips white space; whether there was any.
    bool SkipSpace() {
        const size_t before = m_p;
        while (AtSpace()) {
            ++m_p;
        }
        return m_p > before;
    }
    bool Fail(size_t at, std::string text) {
        // The first problem wins. The constant false lets a caller record a problem and leave in
        // one return statement.
        if (!m_problem) {
            m_problem = Problem{at, std::move(text)};
        }
        return false;
    }

    // The end of the Name that starts at `at`, or `at` itself when none starts there.
    size_t NameEnd(size_t at) const {
        size_t i = at;
        while (i < m_t.size()) {
            uint32_t cp = 0;
            const size_t n = DecodeUtf8(m_t, i, cp);
            // Broken UTF-8 ends the name instead of raising a problem here; the character pass
            // reports such bytes.
            if (n == 0 || !(i == at ? IsNameStart(cp) : IsNameChar(cp))) {
                break;
            }
            i += n;
        }
        return i;
    }
    // Reads a Name at the current place; empty when none starts here.
    std::string_view Name() {
        const size_t end = NameEnd(m_p);
        const std::string_view name = m_t.substr(m_p, end - m_p);
        m_p = end;
        return name;
    }

    // Reads the top level in one loop: what precedes the root element, the root with its whole
    // content, and what follows it. The two flags hold the order, so a document type can come once
    // and just before the root.
    bool Document() {
        // The white space test keeps "<?xml-stylesheet ...?>" out of this branch; it is read as a
        // processing instruction in the loop. The declaration is looked for before any white space
        // is skipped, because it is valid just at the very start.
        if (At("<?xml") && m_p + 5 < m_t.size() && IsSpace(m_t[m_p + 5]) && !XmlDeclaration()) {
            return false;
        }
        bool doctype = false;
        bool root = false;
        for (;;) {
            SkipSpace();
            if (End()) {
                break;
            }
            const size_t at = m_p;
            if (At("<!--")) {
                if (!Comment()) {
                    return false;
                }
            } else if (At("<?")) {
                if (!ProcessingInstruction()) {
                    return false;
                }
            } else if (At("<!DOCTYPE")) {
                if (root) {
                    return Fail(at,
                                "a document type declaration must come before the root element");
                }
                if (doctype) {
                    return Fail(at, "a second document type declaration");
                }
                doctype = true;
                if (!DocumentType()) {
                    return false;
                }
            } else if (At("<") && NameEnd(m_p + 1) > m_p + 1) {
                // Element consumes everything up to the root's end tag, so a start tag met at this
                // level after that must belong to a second root.
                if (root) {
                    return Fail(at, "a second root element: a document has exactly one");
                }
                root = true;
                if (!Element()) {
                    return false;
                }
            } else if (At("<")) {
                return Fail(at, root ? "markup after the root element that is neither a comment "
                                       "nor a processing instruction"
                                     : "markup before the root element that is neither a "
                                       "comment, a processing instruction nor a document type "
                                       "declaration");
            } else {
                return Fail(at,
                            root ? "text after the root element" : "text before the root element");
            }
        }
        if (!root) {
            // An empty text, or one with nothing but comments, instructions and a document type,
            // arrives here with the position at its end.
            return Fail(m_p, "no root element");
        }
        return true;
    }

    // '<?xml' version, then optionally encoding and standalone, in that order.
    bool XmlDeclaration() {
        const size_t at = m_p;
        m_p += 5;
        SkipSpace();
        if (!At("version")) {
            return Fail(m_p, "the XML declaration must begin with its version");
        }
        std::string_view value;
        size_t valueAt = 0;
        if (!PseudoAttribute("version", value, valueAt)) {
            return false;
        }
        // Wants "1." and at least one digit: "1.0" passes, "1." is too short and "2.0" has the
        // wrong start.
        bool versionOk = value.size() > 2 && value.substr(0, 2) == "1.";
        for (size_t i = 2; versionOk && i < value.size(); ++i) {
            versionOk = value[i] >= '0' && value[i] <= '9';
        }
        if (!versionOk) {
            return Fail(valueAt, "the XML version '" + std::string(value) + "' is not 1.x");
        }
        // The next part counts only after white space. In version="1.0"encoding="UTF-8" the word
        // is therefore not looked for, and the missing '?>' is reported at that place.
        bool spaced = SkipSpace();
        if (spaced && At("encoding")) {
            if (!PseudoAttribute("encoding", value, valueAt)) {
                return false;
            }
            // Checks the form of the name alone: a letter, then letters, digits, '.', '_' or '-'.
            // Whether the text is in that encoding is not compared.
            bool nameOk = !value.empty() && ((value[0] >= 'A' && value[0] <= 'Z') ||
                                             (value[0] >= 'a' && value[0] <= 'z'));
            for (size_t i = 1; nameOk && i < value.size(); ++i) {
                const char c = value[i];
                nameOk = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
            }
            if (!nameOk) {
                return Fail(valueAt, "'" + std::string(value) + "' is not an encoding name");
            }
            spaced = SkipSpace();
        }
        if (spaced && At("standalone")) {
            if (!PseudoAttribute("standalone", value, valueAt)) {
                return false;
            }
            if (value != "yes" && value != "no") {
                return Fail(valueAt,
                            "standalone must be 'yes' or 'no', not '" + std::string(value) + "'");
            }
            SkipSpace();
        }
        if (!At("?>")) {
            // When the text ran out, the start of the declaration is a more useful place to report
            // than the end of the text. The same choice is made for the document type and for end
            // tags.
            return Fail(End() ? at : m_p,
                        "the XML declaration holds only version, encoding and standalone, in "
                        "that order, and ends with '?>'");
        }
        m_p += 2;
        return true;
    }

    // Reads '=' and a quoted value. The caller has already matched the name at the current place,
    // so its length is skipped untested. On success value is a view into the text and valueAt is
    // the offset just after the opening quote, for the caller's own checks on the value.
    bool PseudoAttribute(std::string_view name, std::string_view& value, size_t& valueAt) {
        m_p += name.size();
        SkipSpace();
        if (!At("=")) {
            return Fail(m_p, "'=' expected after '" + std::string(name) + "'");
        }
        ++m_p;
        SkipSpace();
        if (!At("\"") && !At("'")) {
            return Fail(m_p, "the value of '" + std::string(name) + "' must be in quotes");
        }
        const char quote = m_t[m_p++];
        // The value closes with the kind of quote that opened it, so the other kind may stand
        // inside.
        const size_t close = m_t.find(quote, m_p);
        if (close == std::string_view::npos) {
            return Fail(m_p - 1, "the value of '" + std::string(name) + "' is not closed");
        }
        value = m_t.substr(m_p, close - m_p);
        valueAt = m_p;
        m_p = close + 1;
        return true;
    }

    bool Comment() {
        const size_t at = m_p;
        // The search starts after the four characters of "<!--", so the dashes of the opening
        // cannot also serve as the closing: "<!-->" is still open.
        const size_t dashes = m_t.find("--", m_p + 4);
        if (dashes == std::string_view::npos) {
            return Fail(at, "a comment is not closed by '-->'");
        }
        // The first "--" must already be the end. In "a --->" it is followed by another '-', so
        // that ending is refused as well.
        if (m_t.compare(dashes, 3, "-->") != 0) {
            return Fail(dashes, "'--' is not allowed inside a comment");
        }
        m_p = dashes + 3;
        return true;
    }

    bool ProcessingInstruction() {
        const size_t at = m_p;
        m_p += 2;
        const std::string_view target = Name();
        if (target.empty()) {
            return Fail(m_p, "a processing instruction needs a target name");
        }
        // Setting bit 0x20 turns an ASCII capital into its small letter ('X' 0x58 becomes 'x'
        // 0x78), so "XML" and "Xml" are caught along with "xml".
        if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
            (target[2] | 0x20) == 'l') {
            // At offset 0 this is reached when no white space follows "<?xml", as in "<?xml?>";
            // with white space Document has already read it as the declaration.
            if (target == "xml" && at == 0) {
                return Fail(at, "the XML declaration must begin with its version");
            }
            return Fail(at, target == "xml"
                                ? "the XML declaration must stand at the very start of the "
                                  "document, with nothing before it, not even white space"
                                : "'" + std::string(target) +
                                      "' is reserved and cannot name a processing instruction");
        }
        if (At("?>")) {
            m_p += 2;
            return true;
        }
        if (!AtSpace()) {
            return Fail(m_p, "white space must follow the target of a processing instruction");
        }
        // The instruction's data is skipped unread up to the first "?>".
        const size_t close = m_t.find("?>", m_p);
        if (close == std::string_view::npos) {
            return Fail(at, "a processing instruction is not closed by '?>'");
        }
        m_p = close + 2;
        return true;
    }

    // '<!DOCTYPE' name, an optional external identifier, an optional internal subset, '>'.
    bool DocumentType() {
        const size_t at = m_p;
        m_p += 9;
        // The order of the two tests matters: white space is skipped first, then Name reads from
        // the new place and moves past the name.
        if (!SkipSpace() || Name().empty()) {
            return Fail(m_p, "the document type declaration needs the root element's name");
        }
        // Needed for an external identifier but not for the internal subset: '[' may follow the
        // name directly.
        const bool spaced = SkipSpace();
        if (spaced && (At("SYSTEM") || At("PUBLIC"))) {
            const bool isPublic = At("PUBLIC");
            // Both keywords have six letters, so one step serves them. PUBLIC is followed by two
            // literals, the public and then the system identifier; SYSTEM by the latter alone.
            m_p += 6;
            if (isPublic) {
                if (!SkipSpace()) {
                    return Fail(m_p, "white space must follow 'PUBLIC'");
                }
                if (!Literal(true)) {
                    return false;
                }
            }
            if (!SkipSpace()) {
                return Fail(m_p, "white space must come before the system identifier");
            }
            if (!Literal(false)) {
                return false;
            }
            SkipSpace();
        }
        if (At("[")) {
            ++m_p;
            if (!InternalSubset(at)) {
                return false;
            }
            SkipSpace();
        }
        if (!At(">")) {
            return Fail(End() ? at : m_p, "the document type declaration is not closed by '>'");
        }
        ++m_p;
        return true;
    }

    // Reads one quoted identifier and leaves the position after its closing quote. A public
    // identifier is limited to a small set of characters, while a system identifier may hold
    // whatever its own quote does not end.
    bool Literal(bool publicId) {
        if (!At("\"") && !At("'")) {
            return Fail(m_p, publicId ? "a public identifier in quotes expected"
                                      : "a system identifier in quotes expected");
        }
        const char quote = m_t[m_p];
        const size_t close = m_t.find(quote, m_p + 1);
        if (close == std::string_view::npos) {
            return Fail(m_p, "an identifier of the document type declaration is not closed");
        }
        if (publicId) {
            constexpr std::string_view kAllowed = " \r\n-'()+,./:=?;!*#@$_%";
            for (size_t i = m_p + 1; i < close; ++i) {
                const char c = m_t[i];
                const bool alnum =
                    (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                if (!alnum && kAllowed.find(c) == std::string_view::npos) {
                    return Fail(i, "a public identifier cannot hold this character");
                }
            }
        }
        m_p = close + 1;
        return true;
    }

    // Entered just after '[' and left just after ']'. The offset of the document type is passed in
    // so that an unclosed subset is reported where the declaration began.
    bool InternalSubset(size_t doctypeAt) {
        for (;;) {
            SkipSpace();
            if (End()) {
                return Fail(doctypeAt,
                            "the internal subset of the document type declaration is "
                            "not closed by ']'");
            }
            if (At("]")) {
                ++m_p;
                return true;
            }
            if (At("<!--")) {
                if (!Comment()) {
                    return false;
                }
            } else if (At("<?")) {
                if (!ProcessingInstruction()) {
                    return false;
                }
            } else if (At("%")) {
                // Keeps the offset of '%' and steps past it. The reference is checked for its
                // form; the name is not looked up or expanded.
                const size_t at = m_p++;
                if (Name().empty() || !At(";")) {
                    return Fail(at, "a parameter entity reference is '%name;'");
                }
                ++m_p;
            } else if (At("<!ENTITY") || At("<!ELEMENT") || At("<!ATTLIST") || At("<!NOTATION")) {
                if (!MarkupDeclaration()) {
                    return false;
                }
            } else {
                return Fail(m_p,
                            "the internal subset holds only declarations, comments and "
                            "processing instructions");
            }
        }
    }

    // A declaration of the internal subset, taken up to its '>' over its quoted literals. The
    // names of general entities are kept so that references to them are told apart from
    // undefined ones.
    bool MarkupDeclaration() {
        const size_t at = m_p;
        // Skips "<!" alone, so the keyword is still ahead for the test that singles out entities.
        m_p += 2;
        if (At("ENTITY")) {
            m_p += 6;
            if (!SkipSpace()) {
                return Fail(m_p, "white space must follow '<!ENTITY'");
            }
            // A '%' here marks a parameter entity. Its name is not kept, because '&name;' cannot
            // refer to it.
            if (!At("%")) {
                const std::string_view name = Name();
                if (name.empty()) {
                    return Fail(m_p, "an entity declaration needs the entity's name");
                }
                m_entities.insert(name);
            }
        }
        // Quoted values are jumped over whole, so the '>' in <!ENTITY a "x > y"> does not end the
        // declaration. Beyond the quotes, a '<' and the closing '>', the content is not examined.
        while (!End()) {
            const char c = m_t[m_p];
            if (c == '>') {
                ++m_p;
                return true;
            }
            if (c == '"' || c == '\'') {
                const size_t close = m_t.find(c, m_p + 1);
                if (close == std::string_view::npos) {
                    return Fail(m_p, "a quoted value of a declaration is not closed");
                }
                m_p = close + 1;
            } else if (c == '<') {
                return Fail(m_p, "'<' inside a declaration");
            } else {
                ++m_p;
            }
        }
        return Fail(at, "a declaration is not closed by '>'");
    }

    // The root element and everything in it. Open elements are kept in a list, so nesting
    // depth never reaches the call stack.
    bool Element() {
        std::vector<Open> open;
        // For an empty root such as <Input/> nothing is added to the list, so the loop below does
        // not run and the element is complete.
        if (!StartTag(open)) {
            return false;
        }
        while (!open.empty()) {
            if (End()) {
                // The innermost open element is named, at the place of its start tag.
                return Fail(open.back().at,
                            "<" + std::string(open.back().name) + "> is not closed");
            }
            const size_t at = m_p;
            if (m_t[m_p] == '&') {
                if (!Reference()) {
                    return false;
                }
            } else if (m_t[m_p] != '<') {
                // Takes plain text in one step up to the next tag or reference, or to the end of
                // the text, where the loop then reports the open element.
                size_t stop = m_t.find_first_of("<&", m_p);
                if (stop == std::string_view::npos) {
                    stop = m_t.size();
                }
                // Looking within this stretch is enough: "]]>" contains neither '<' nor '&', so it
                // cannot be split by the stop.
                const size_t cdataEnd = m_t.substr(m_p, stop - m_p).find("]]>");
                if (cdataEnd != std::string_view::npos) {
                    return Fail(m_p + cdataEnd, "']]>' is not allowed in text");
                }
                m_p = stop;
            } else if (At("</")) {
                if (!EndTag(open)) {
                    return false;
                }
            } else if (At("<!--")) {
                if (!Comment()) {
                    return false;
                }
            } else if (At("<![CDATA[")) {
                // Starts after the nine characters of "<![CDATA[". The content is skipped as it
                // stands, so '<' and '&' in it are neither markup nor references.
                const size_t close = m_t.find("]]>", m_p + 9);
                if (close == std::string_view::npos) {
                    return Fail(at, "a CDATA section is not closed by ']]>'");
                }
                m_p = close + 3;
            } else if (At("<?")) {
                if (!ProcessingInstruction()) {
                    return false;
                }
            } else if (NameEnd(m_p + 1) > m_p + 1) {
                if (!StartTag(open)) {
                    return false;
                }
            } else {
                return Fail(at,
                            "'<' must start a tag, a comment, a CDATA section or a processing "
                            "instruction (the character itself is written &lt;)");
            }
        }
        return true;
    }

    // A start tag or an empty-element tag; a start tag joins `open`.
    bool StartTag(std::vector<Open>& open) {
        const size_t at = m_p;
        ++m_p;
        const std::string_view element = Name();
        const std::string tag = "<" + std::string(element) + ">";
        // One set is reused for each tag. That works because a tag is read to its end before the
        // next one starts.
        m_attributes.clear();
        for (;;) {
            // Remembered for the attribute that may follow: white space is optional before '>' and
            // '/>' but required before a name, so a="1"b="2" fails at b.
            const bool spaced = SkipSpace();
            if (End()) {
                return Fail(at, tag + " is not closed by '>'");
            }
            // An empty-element tag returns without joining the list, so no end tag is awaited for
            // it.
            if (At("/>")) {
                m_p += 2;
                return true;
            }
            if (At(">")) {
                ++m_p;
                open.push_back({element, at});
                return true;
            }
            const size_t nameAt = m_p;
            const std::string_view attribute = Name();
            // Tested before the missing white space, so a stray character is reported as such and
            // not as attributes standing too close.
            if (attribute.empty()) {
                return Fail(m_p, "an attribute name or the end of the tag expected in " + tag);
            }
            if (!spaced) {
                return Fail(nameAt, "attributes of " + tag + " must be set apart by white space");
            }
            const std::string quoted = "'" + std::string(attribute) + "'";
            // insert gives false in second when the name is already there. Names are compared byte
            // for byte, so "Name" and "name" are two attributes.
            if (!m_attributes.insert(attribute).second) {
                return Fail(nameAt, "the attribute " + quoted + " appears twice in " + tag);
            }
            SkipSpace();
            if (!At("=")) {
                return Fail(m_p, "'=' expected after the attribute " + quoted + " of " + tag);
            }
            ++m_p;
            SkipSpace();
            if (!At("\"") && !At("'")) {
                return Fail(m_p, "the value of the attribute " + quoted + " of " + tag +
                                     " must be in quotes");
            }
            const size_t valueAt = m_p;
            const char quote = m_t[m_p++];
            // Walks the value piece by piece instead of searching for the quote, since references
            // in it have to be checked and a bare '<' refused.
            for (;;) {
                if (End()) {
                    return Fail(valueAt, "the value of the attribute " + quoted + " of " + tag +
                                             " is not closed");
                }
                const char c = m_t[m_p];
                if (c == quote) {
                    ++m_p;
                    break;
                }
                if (c == '<') {
                    return Fail(m_p, "'<' is not allowed in the value of the attribute " + quoted +
                                         " of " + tag + " (it is written &lt;)");
                }
                if (c == '&') {
                    if (!Reference()) {
                        return false;
                    }
                } else {
                    ++m_p;
                }
            }
        }
    }

    // Called from Element's loop, which runs just while an element is open, so open.back() is
    // valid here.
    bool EndTag(std::vector<Open>& open) {
        const size_t at = m_p;
        m_p += 2;
        const std::string_view element = Name();
        if (element.empty()) {
            return Fail(m_p, "an end tag needs the element's name");
        }
        const std::string tag = "</" + std::string(element) + ">";
        SkipSpace();
        if (!At(">")) {
            return Fail(End() ? at : m_p, tag + " is not closed by '>'");
        }
        ++m_p;
        // The match is exact, so </input> does not close <Input>. The problem is placed at the end
        // tag and names the element that was expected to close.
        if (element != open.back().name) {
            return Fail(at, tag + " does not close <" + std::string(open.back().name) +
                                ">, the element open there");
        }
        // Removing the last entry, the root, ends the loop in Element.
        open.pop_back();
        return true;
    }

    // '&#N;', '&#xH;' or '&name;' with one of the five names XML predefines.
    bool Reference() {
        const size_t at = m_p;
        ++m_p;
        if (At("#")) {
            ++m_p;
            // Just a small 'x' marks hexadecimal; "&#X41;" finds no digit at the 'X' and is
            // refused.
            const bool hex = At("x");
            if (hex) {
                ++m_p;
            }
            const size_t digitsAt = m_p;
            // Built digit by digit: "&#x41;" gives 4, then 4 * 16 + 1 = 65, the letter A. Growth
            // stops once the value passes 0x10FFFF, so it reaches at most 0x10FFFFF and cannot
            // wrap round to a valid character however many digits follow.
            uint32_t value = 0;
            for (; !End(); ++m_p) {
                const char c = m_t[m_p];
                uint32_t digit = 0;
                if (c >= '0' && c <= '9') {
                    digit = static_cast<uint32_t>(c - '0');
                } else if (hex && c >= 'a' && c <= 'f') {
                    digit = static_cast<uint32_t>(c - 'a' + 10);
                } else if (hex && c >= 'A' && c <= 'F') {
                    digit = static_cast<uint32_t>(c - 'A' + 10);
                } else {
                    break;
                }
                // Past the last code point it can only stay invalid; stop growing.
                value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + digit;
            }
            // Refuses a reference without digits, such as "&#;", and one whose digits are not
            // followed directly by ';'.
            if (m_p == digitsAt || !At(";")) {
                return Fail(at, hex ? "a character reference is '&#x' hexadecimal digits ';'"
                                    : "a character reference is '&#' decimal digits ';'");
            }
            ++m_p;
            // A character written by number must meet the same rule as one written directly:
            // "&#0;" and "&#xD800;" are refused.
            if (!IsXmlChar(value)) {
                return Fail(at, "the character reference '" +
                                    std::string(m_t.substr(at, m_p - at)) +
                                    "' names a character XML does not allow");
            }
            return true;
        }
        const std::string_view name = Name();
        if (name.empty() || !At(";")) {
            return Fail(at,
                        "'&' must start an entity or character reference (the character "
                        "itself is written &amp;)");
        }
        ++m_p;
        // Tested before the declared entities, so these five are accepted even when the document
        // type declares them again.
        if (name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot") {
            return true;
        }
        const std::string reference = "'&" + std::string(name) + ";'";
        // Both outcomes are a failure; the kept names just decide which message is given.
        if (m_entities.count(name)) {
            return Fail(at, "the entity " + reference +
                                " comes from the document type declaration, which is not "
                                "expanded here");
        }
        return Fail(at, "the entity " + reference + " is not defined");
    }

    std::string_view m_t;
    // Byte offset of the next unread character. The reading steps move it forward, and reported
    // problems use the same kind of offset.
    size_t m_p = 0;
    std::optional<Problem> m_problem;
    // Attribute names of the tag being read, as views into m_t.
    std::unordered_set<std::string_view> m_attributes;
    // Names of declared general entities, also views into m_t. They are kept for the whole scan,
    // because the references that need them come later, in the root element.
    std::unordered_set<std::string_view> m_entities;
};

}  // namespace

// Leaves out the structure pass: "abc" has no problem here, while Run reports it as text before
// the root element.
std::optional<XmlWellFormedCheck::Problem> XmlWellFormedCheck::Characters(std::string_view text) {
    return CheckCharacters(text);
}

std::optional<XmlWellFormedCheck::Problem> XmlWellFormedCheck::Run(std::string_view text) {
    // Both passes run even when the first finds something, because a structural problem may lie
    // earlier. With a bad character at 40 and a structural problem at 10, the one at 10 is
    // returned.
    std::optional<Problem> characters = CheckCharacters(text);
    std::optional<Problem> structure = Scanner(text).Run();
    // The earlier of the two; at the same place the character is the clearer report.
    if (characters && (!structure || characters->offset <= structure->offset)) {
        return characters;
    }
    // Also the result for a text without problems: both values are then empty.
    return structure;
}

}  // namespace Korvex
