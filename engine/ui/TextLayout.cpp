/*
 * Decodes UTF-8 text, breaks it into lines and places each visible character in a rectangle. Build
 * works in two passes: the first puts glyphs on lines with x counted from 0, the second drops
 * lines that do not fit the height and shifts the rest to their alignment. Lines refer to the
 * shared glyph list by index, so a line's end is known only once the next one has started. Font
 * metrics are per unit of font size and are scaled here.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace engine {

// Needs i < s.size(), and always advances by at least one byte, so loops over a string end. The
// lead byte gives the number of continuation bytes, each adding six bits: E2 82 AC gives 2, then
// 0x82, then 0x20AC.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) {
        return b0;
    }
    int extra = 0;
    uint32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07u;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // The byte that broke the sequence is not consumed, so it is decoded as a character of
            // its own next.
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    }
    return cp;
}

namespace {

struct Line {
    size_t first = 0;  // index into the glyph list
    size_t count = 0;
    float width = 0.0f;
};

}  // namespace

float TextLayout::MeasureLine(std::string_view utf8, const Font& font, float fontSize) {
    float w = 0.0f;
    for (size_t i = 0; i < utf8.size();) {
        w += font.GetMetrics(NextCodepoint(utf8, i)).advance;
    }
    return w * fontSize;
}

TextLayout TextLayout::Build(std::string_view utf8, const Font& font, Rect rect,
                             const TextLayoutSettings& s) {
    TextLayout out;
    out.fontSize = s.fontSize;
    const float size = std::max(0.0f, s.fontSize);
    const bool wrap = s.horizontal == HorizontalWrapMode::Wrap;
    // The small tolerance keeps rounding from wrapping or flagging text that fits exactly.
    const float maxWidth = rect.width + 1e-3f;

    // Pass 1: place characters on lines at x from 0, breaking at spaces when wrapping.
    std::vector<PlacedGlyph> glyphs;
    glyphs.reserve(utf8.size());
    // Starts with one line, so empty text still has a line count of 1 if the height allows it.
    std::vector<Line> lines(1);
    float pen = 0.0f;
    size_t wordStart = 0;  // glyph index where the current word starts
    float wordStartPen = 0.0f;
    bool inWord = false;
    auto newLine = [&]() {
        lines.push_back({glyphs.size(), 0, 0.0f});
        pen = 0.0f;
        inWord = false;
    };
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = NextCodepoint(utf8, i);
        if (cp == '\n') {
            newLine();
            continue;
        }
        if (cp == '\r') {
            // Dropped so that a CR LF pair makes one line break.
            continue;
        }
        const float advance = font.GetMetrics(cp).advance * size;
        if (cp == ' ' || cp == '\t') {
            // Spaces only move the pen and are never wrapped themselves. As they leave no glyph,
            // those at a line's end do not count in its width.
            pen += cp == '\t' ? advance * 4.0f : advance;
            inWord = false;
            continue;
        }
        if (!inWord) {
            inWord = true;
            wordStart = glyphs.size();
            wordStartPen = pen;
        }
        // Without the pen > 0 test, a character wider than the whole rectangle would ask for a
        // break at the very start of a line.
        if (wrap && pen + advance > maxWidth && pen > 0.0f) {
            Line& line = lines.back();
            // True when the line holds earlier words, so the current word can move down whole.
            if (wordStart > line.first) {
                // Move the word begun on this line to a new one.
                std::vector<PlacedGlyph> word(
                    glyphs.begin() + static_cast<std::ptrdiff_t>(wordStart), glyphs.end());
                glyphs.resize(wordStart);
                lines.push_back({glyphs.size(), 0, 0.0f});
                pen = 0.0f;
                for (PlacedGlyph& g : word) {
                    // Shifts the word to start at x = 0: a word begun at 40 with a glyph at 52
                    // gets that glyph at 12.
                    g.penX -= wordStartPen;
                    pen = std::max(pen, g.penX + font.GetMetrics(g.codepoint).advance * size);
                    glyphs.push_back(g);
                }
                wordStart = lines.back().first;
                wordStartPen = 0.0f;
            } else if (glyphs.size() > line.first) {
                // A word wider than the line: break inside it.
                lines.push_back({glyphs.size(), 0, 0.0f});
                pen = 0.0f;
                wordStart = glyphs.size();
                wordStartPen = 0.0f;
            }
        }
        glyphs.push_back({cp, pen, 0.0f});
        pen += advance;
    }
    for (size_t li = 0; li < lines.size(); ++li) {
        Line& line = lines[li];
        // A line runs to the start of the next one, and the last line to the end of the list.
        const size_t end = li + 1 < lines.size() ? lines[li + 1].first : glyphs.size();
        line.count = end - line.first;
        line.width = 0.0f;
        for (size_t g = line.first; g < end; ++g) {
            line.width = std::max(
                line.width, glyphs[g].penX + font.GetMetrics(glyphs[g].codepoint).advance * size);
        }
    }

    // Pass 2: lines that fit the height, then alignment.
    const float lineHeight = font.LineHeight() * size * s.lineSpacing;
    size_t shown = lines.size();
    if (s.vertical == VerticalWrapMode::Truncate && lineHeight > 0.0f) {
        // Counts whole lines only: a height of 50 with lines of 16 fits 3. A rectangle lower than
        // one line shows none.
        const auto fit = static_cast<size_t>(std::floor((rect.height + 1e-3f) / lineHeight));
        if (fit < shown) {
            shown = fit;
            out.truncated = true;
        }
    }
    out.lineCount = static_cast<int>(shown);
    out.height = lineHeight * static_cast<float>(shown);
    // Relies on TextAnchor listing three columns for each row, from the upper row down: 5 gives
    // column 2 and row 1, the middle right.
    const int column = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(s.alignment) / 3;     // 0 upper, 1 middle, 2 lower
    float top = rect.YMax();
    if (row == 1) {
        // Centres the block of shown lines: with a height of 100 and 40 of text, the top lies 70
        // above the lower edge, leaving 30 on both sides.
        top = rect.y + (rect.height + out.height) * 0.5f;
    } else if (row == 2) {
        top = rect.y + out.height;
    }
    out.glyphs.reserve(glyphs.size());
    for (size_t li = 0; li < shown; ++li) {
        const Line& line = lines[li];
        out.width = std::max(out.width, line.width);
        // Only shown lines are checked, so a wide line that was dropped does not set this flag.
        if (line.width > maxWidth) {
            out.overflowsWidth = true;
        }
        float x = rect.x;
        if (column == 1) {
            x = rect.x + (rect.width - line.width) * 0.5f;
        } else if (column == 2) {
            x = rect.XMax() - line.width;
        }
        // y points up, so each further line is subtracted from the top, and the ascent leads from
        // a line's top to its baseline.
        const float baseline =
            top - lineHeight * static_cast<float>(li) - font.Ascent() * size * s.lineSpacing;
        for (size_t g = line.first; g < line.first + line.count; ++g) {
            out.glyphs.push_back({glyphs[g].codepoint, x + glyphs[g].penX, baseline});
        }
    }
    return out;
}

}  // namespace engine
