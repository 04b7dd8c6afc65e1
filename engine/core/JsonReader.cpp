// Index of this file:
//   [SECTION] text helpers
//   [SECTION] the structure scan
//   [SECTION] the reader

#include "engine/core/JsonReader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FloatChars.h"
#include "engine/core/JsonPointer.h"
#include "engine/core/ReadFile.h"
#include "engine/core/TextExcerpt.h"
#include "engine/core/Utf8.h"

namespace engine {

using nlohmann::json;

// =================================================================================================
// [SECTION] text helpers

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The text of a string token's inside (escapes as written) as the key it stands for. Only
// called for a message, on a token the scan has already found well formed.
std::string Unescape(std::string_view raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        // A backslash with nothing after it is copied as it stands, so the read of the next
        // character stays inside the text.
        if (raw[i] != '\\' || i + 1 >= raw.size()) {
            out += raw[i];
            continue;
        }
        const char e = raw[++i];
        switch (e) {
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                auto hex4 = [&](size_t at) -> int32_t {
                    // Fewer than four characters left gives -1, which ends up as the replacement
                    // character. The digits themselves are not checked again, as the scan has done
                    // that.
                    if (at + 4 > raw.size()) {
                        return -1;
                    }
                    int32_t v = 0;
                    for (size_t k = at; k < at + 4; ++k) {
                        v = v * 16 + HexValue(raw[k]);
                    }
                    return v;
                };
                // `i` ends on the last digit; a high surrogate may pair with a "\\uDC00" next.
                int32_t cp = hex4(i + 1);
                i += 4;
                if (cp >= 0xD800 && cp <= 0xDBFF && i + 6 < raw.size() && raw[i + 1] == '\\' &&
                    raw[i + 2] == 'u') {
                    const int32_t low = hex4(i + 3);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600. The second escape is then skipped, or it would be
                        // written a second time.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        i += 6;
                    }
                }
                // Half a surrogate pair is no character of its own and has no UTF-8 form, so
                // U+FFFD stands in for it.
                AppendUtf8(out, cp < 0 || (cp >= 0xD800 && cp <= 0xDFFF)
                                    ? 0xFFFD
                                    : static_cast<uint32_t>(cp));
                break;
            }
            default:  // '"', '\\', '/'
                out += e;
                break;
        }
    }
    return out;
}

// Saturating, for an exponent of any length.
int64_t ExponentOf(std::string_view digits) {
    int64_t v = 0;
    for (char c : digits) {
        // Capped at 2^40 after each digit, so the next multiplication by ten stays far inside 64
        // bits. That is still much larger than any digit count it is added to in practice.
        v = std::min<int64_t>(v * 10 + (c - '0'), int64_t{1} << 40);
    }
    return v;
}

// Whether a number the conversion found out of range is too large (rather than too small,
// which reads as zero as it always has): the power of ten of its first significant digit.
bool Overflows(std::string_view number) {
    // Finds the power of ten of the first non-zero digit, then adds the written exponent. For
    // "0.001e400" that is -3 + 400 = 397, too large; for "12.5e-400" it is 1 - 400 = -399, too
    // small.
    size_t i = number[0] == '-' ? 1 : 0;
    int64_t power = -1;
    bool seenPoint = false;
    int64_t zerosAfterPoint = 0;
    int64_t digitsBeforePoint = 0;
    bool significant = false;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        const char c = number[i];
        if (c == '.') {
            seenPoint = true;
            continue;
        }
        // Zeros ahead of the first significant digit do not count as digits, but those after the
        // point each push it one power further down.
        if (!significant && c == '0') {
            zerosAfterPoint += seenPoint ? 1 : 0;
            continue;
        }
        if (!significant) {
            significant = true;
            power = seenPoint ? -(zerosAfterPoint + 1) : 0;
        }
        if (!seenPoint) {
            ++digitsBeforePoint;
        }
    }
    // Nothing but zeros is zero whatever the exponent, as in "0e999".
    if (!significant) {
        return false;
    }
    // With digits before the point, their count gives the power and replaces the 0 set above:
    // "120" has three, so its power is 2.
    if (digitsBeforePoint > 0) {
        power = digitsBeforePoint - 1;
    }
    if (i < number.size()) {
        ++i;
        const bool negative = number[i] == '-';
        if (number[i] == '-' || number[i] == '+') {
            ++i;
        }
        const int64_t e = ExponentOf(number.substr(i));
        power += negative ? -e : e;
    }
    // The sign of the power is enough, because the caller asks just about numbers already found
    // out of range, and those lie very far from 1 on one side or the other.
    return power > 0;
}

// =================================================================================================
// [SECTION] the structure scan

// One pass over the text that follows its structure closely enough to know the place of every
// value, and stops quietly at the first syntax error: the parser reports that one in its own
// words.
class Scan {
public:
    explicit Scan(std::string_view text) : m_text(text) {}

    // A small state machine that keeps the open containers in m_levels instead of recursing, so
    // deep nesting costs no call stack. It returns a problem for nesting that is too deep and for
    // a refused number; an empty result means either that the text ran out or that the scan gave
    // up at a syntax error, so it does not prove the text valid.
    std::optional<JsonReadProblem> Run() {
        // A UTF-8 byte order mark is stepped over, as the parser does too. The line start stays at
        // 0, so columns on the first line count its three bytes.
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF") {
            m_pos = 3;
        }
        enum class Expect { Value, Key, AfterValue };
        Expect expect = Expect::Value;
        for (;;) {
            SkipSpace();
            if (m_pos >= m_text.size()) {
                return std::nullopt;
            }
            const char c = m_text[m_pos];
            if (expect == Expect::Value) {
                if (c == '{' || c == '[') {
                    // Checked before the new level is pushed, so exactly kMaxDepth open containers
                    // are allowed, and the reported place is that of the container that would be
                    // one too many.
                    if (m_levels.size() >= JsonReader::kMaxDepth) {
                        return Problem("values nest more than " +
                                       std::to_string(JsonReader::kMaxDepth) + " deep" + At());
                    }
                    m_levels.push_back({c == '{', 0, 0, 0});
                    ++m_pos;
                    SkipSpace();
                    // An empty container has to be closed here, since the states for a key or a
                    // value do not accept a closing bracket. For the same reason "[1,]" is not let
                    // through after its comma: the scan stops there and leaves the error to the
                    // parser.
                    if (m_pos < m_text.size() && m_text[m_pos] == (c == '{' ? '}' : ']')) {
                        ++m_pos;
                        m_levels.pop_back();
                        expect = Expect::AfterValue;
                    } else {
                        expect = c == '{' ? Expect::Key : Expect::Value;
                    }
                    continue;
                }
                if (c == '"') {
                    if (!String()) {
                        return std::nullopt;
                    }
                } else if (c == '-' || IsDigit(c)) {
                    std::optional<JsonReadProblem> problem;
                    if (!Number(problem)) {
                        // Passes on both outcomes of a failed number: empty for a syntax error,
                        // which the parser will report, or set for a refusal.
                        return problem;
                    }
                } else if (!Literal("true") && !Literal("false") && !Literal("null")) {
                    return std::nullopt;
                }
                expect = Expect::AfterValue;
                continue;
            }
            if (expect == Expect::Key) {
                // Taken before String() moves the position. In {"ab":1} the key's inside begins at
                // 2, the position afterwards is 5, and the end is 4, where the closing quote
                // stands.
                const size_t begin = m_pos + 1;
                if (c != '"' || !String()) {
                    return std::nullopt;
                }
                // Overwrites the previous key, so the level names the member whose value comes
                // next when a problem is reported.
                m_levels.back().keyBegin = begin;
                m_levels.back().keyEnd = m_pos - 1;
                SkipSpace();
                if (m_pos >= m_text.size() || m_text[m_pos] != ':') {
                    return std::nullopt;
                }
                ++m_pos;
                expect = Expect::Value;
                continue;
            }
            // After a value: the end of the text, or what continues or closes its container.
            if (m_levels.empty()) {
                // The outermost value is complete; whatever follows it is for the parser to
                // refuse.
                return std::nullopt;
            }
            Level& top = m_levels.back();
            if (c == ',') {
                ++m_pos;
                // Counted for objects as well, though a place inside an object is written from its
                // key.
                ++top.index;
                expect = top.object ? Expect::Key : Expect::Value;
            } else if (c == (top.object ? '}' : ']')) {
                ++m_pos;
                // The state stays at AfterValue, because the container just closed is itself a
                // finished value in the level below.
                m_levels.pop_back();
            } else {
                return std::nullopt;
            }
        }
    }

private:
    struct Level {
        bool object;
        size_t index;
        // The current key's inside, as written.
        size_t keyBegin;
        size_t keyEnd;
    };

    // Line counting can live here alone: a raw line break inside a string ends the scan, so those
    // the scan gets past are all between tokens.
    void SkipSpace() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\n') {
                ++m_line;
                m_lineStart = m_pos + 1;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                return;
            }
            ++m_pos;
        }
    }

    // Moves on just when the whole word matches, so the caller can try one word after another from
    // the same place. Letters that follow, as in "trueish", are caught by the state after a value.
    bool Literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word) {
            return false;
        }
        m_pos += word.size();
        return true;
    }

    // A string token from its opening quote; false where it is not well formed.
    bool String() {
        ++m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '"') {
                ++m_pos;
                return true;
            }
            // Without the cast, bytes of 0x80 and above would be negative where char is signed,
            // and non-ASCII text would be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            if (m_pos + 1 >= m_text.size()) {
                return false;
            }
            const char e = m_text[m_pos + 1];
            if (e == 'u') {
                // All four digits are checked here, with the end of the text, which is what lets
                // Unescape convert them without checking.
                for (size_t k = m_pos + 2; k < m_pos + 6; ++k) {
                    if (k >= m_text.size() || HexValue(m_text[k]) < 0) {
                        return false;
                    }
                }
                m_pos += 6;
            } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) {
                m_pos += 2;
            } else {
                return false;
            }
        }
        return false;
    }

    // A number token by the grammar; false where it is not one (`problem` empty) or where it
    // is refused (`problem` set).
    bool Number(std::optional<JsonReadProblem>& problem) {
        const size_t start = m_pos;
        // Kept now because the position moves through the number, while messages should point at
        // its first character.
        const size_t column = m_pos - m_lineStart + 1;
        auto tooLong = [&] {
            problem =
                Problem("a number of more than " + std::to_string(JsonReader::kMaxNumberChars) +
                        " characters" + At(column) + ": " + Excerpt(m_text.substr(start)));
            return false;
        };
        // Digits at the position; false when there are none. Stops early past the limit.
        auto digits = [&](bool& longer) {
            const size_t first = m_pos;
            while (m_pos < m_text.size() && IsDigit(m_text[m_pos])) {
                ++m_pos;
                if (m_pos - start > JsonReader::kMaxNumberChars) {
                    longer = true;
                    // Returns true although the number is refused, so that the caller does not
                    // take it for missing digits; it has to look at the flag next. Stopping here
                    // also avoids walking through a run of digits of any length.
                    return true;
                }
            }
            return m_pos > first;
        };
        bool longer = false;
        if (m_text[m_pos] == '-') {
            ++m_pos;
        }
        // A leading zero stands alone in JSON. For "012" the number ends after the 0, and the scan
        // then stops at the 1 as something that cannot follow a value.
        if (m_pos < m_text.size() && m_text[m_pos] == '0') {
            ++m_pos;
        } else if (!digits(longer)) {
            return false;
        }
        if (longer) {
            return tooLong();
        }
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            if (!digits(longer)) {
                return false;
            }
            if (longer) {
                return tooLong();
            }
        }
        bool exponent = false;
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            exponent = true;
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) {
                ++m_pos;
            }
            if (!digits(longer)) {
                return false;
            }
            if (longer) {
                return tooLong();
            }
        }
        if (m_pos - start > JsonReader::kMaxNumberChars) {
            return tooLong();
        }
        // Without an exponent, at most kMaxNumberChars digits stay below 1e309.
        if (exponent) {
            const std::string_view number = m_text.substr(start, m_pos - start);
            double value = 0.0;
            const auto result = FloatFromChars(number.data(), number.data() + number.size(), value);
            // A number out of range on the small side passes: "1e-400" is accepted while "1e400"
            // is refused with its place.
            if (result.ec == std::errc::result_out_of_range && Overflows(number)) {
                problem = Problem("number " + Excerpt(number) + " is out of range" + At(column));
                return false;
            }
        }
        return true;
    }

    std::string At(size_t column) const {
        return ", at line " + std::to_string(m_line) + ", column " + std::to_string(column);
    }
    std::string At() const { return At(m_pos - m_lineStart + 1); }

    // A problem at the value being read; its place is written out only now.
    JsonReadProblem Problem(std::string problem) const {
        // Rebuilds the path from the open levels, the outermost first: a problem at the second
        // element under "a" gives "/a/1". Both vectors are reserved in full because each child
        // points at its parent in places and views its key in keys; a reallocation would leave
        // those dangling. The extra entry is for the document itself.
        std::vector<std::string> keys;
        std::vector<JsonPointer> places;
        keys.reserve(m_levels.size());
        places.reserve(m_levels.size() + 1);
        places.emplace_back();
        for (const Level& level : m_levels) {
            if (level.object) {
                keys.push_back(
                    Unescape(m_text.substr(level.keyBegin, level.keyEnd - level.keyBegin)));
                places.push_back(places.back().Child(keys.back()));
            } else {
                places.push_back(places.back().Child(level.index));
            }
        }
        return {ShortenedMiddle(places.back().ToString()), std::move(problem)};
    }

    std::string_view m_text;
    size_t m_pos = 0;
    size_t m_line = 1;
    size_t m_lineStart = 0;
    std::vector<Level> m_levels;
};

// =================================================================================================
// [SECTION] the reader

// The parser's message for a syntax error, with the token it quotes after "last read: " cut
// short: "parse error at line 1, column 9: syntax error while parsing value - invalid literal;
// last read: 'tru'".
std::string ParserMessage(const json::exception& e) {
    std::string what = e.what();
    // Drops the library's own bracketed exception name from the front of the message.
    const size_t close = what.find("] ");
    if (close != std::string::npos) {
        what.erase(0, close + 2);
    }
    const std::string_view kLastRead = "; last read: '";
    const size_t open = what.find(kLastRead);
    if (open != std::string::npos) {
        const size_t begin = open + kLastRead.size();
        // Searched from the back, since the quoted token is text from the document and may contain
        // the same words. A match before the token does not count.
        const size_t expected = what.rfind("'; expected ");
        // The token ends before the list of expected tokens if there is one, otherwise before a
        // closing quote at the very end, and failing both at the end of the message.
        const size_t end =
            expected != std::string::npos && expected >= begin
                ? expected
                : (what.size() > begin && what.back() == '\'' ? what.size() - 1 : what.size());
        what = what.substr(0, begin) + Excerpt(std::string_view(what).substr(begin, end - begin)) +
               what.substr(end);
    }
    return ShortenedMiddle(what);
}

}  // namespace

// The scan goes first so that nesting and number limits are enforced before the parser builds
// anything, and so that those problems carry a place. A syntax error found by the parser has an
// empty place and gives its position in the message instead.
std::optional<JsonReadProblem> JsonReader::Parse(std::string_view text, json& out) {
    if (std::optional<JsonReadProblem> problem = Scan(text).Run()) {
        return problem;
    }
    try {
        // When parsing throws, the assignment does not happen and out keeps its earlier value.
        out = json::parse(text.data(), text.data() + text.size());
    } catch (const json::exception& e) {
        return JsonReadProblem{"", "not valid JSON: " + ParserMessage(e)};
    }
    return std::nullopt;
}

std::optional<JsonReadProblem> JsonReader::ReadFile(const std::filesystem::path& file, json& out) {
    // The namespace is spelled out because inside this member the plain name would find
    // JsonReader::ReadFile itself.
    const FileContents read = engine::ReadFile(file);
    if (!read) {
        // A file that cannot be read is reported in the same form as bad JSON, with an empty
        // place, and out is left alone.
        return JsonReadProblem{"", read.Problem()};
    }
    return Parse(read.bytes, out);
}

}  // namespace engine
