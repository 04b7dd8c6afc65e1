#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/ui/UiEnums.h"

namespace engine {

class Font;

// One character placed in its rectangle: the pen on the baseline, in the rectangle's units.
struct PlacedGlyph {
    uint32_t codepoint = 0;
    float penX = 0.0f;
    float baseline = 0.0f;
};

struct TextLayoutSettings {
    float fontSize = 14.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontal = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
};

// Text broken into lines and placed in a rectangle (x, y its lower-left corner, y up).
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // spaces and line breaks are not placed
    int lineCount = 0;                // lines shown
    float width = 0.0f;               // widest line shown
    float height = 0.0f;              // of the lines shown
    bool truncated = false;           // lines were dropped for want of height
    bool overflowsWidth = false;      // some line is wider than the rectangle
    float fontSize = 0.0f;

    // Whether any part of the text is lost or sticks out of the rectangle.
    bool IsCutOff() const { return truncated || overflowsWidth; }

    static TextLayout Build(std::string_view utf8, const Font& font, Rect rect,
                            const TextLayoutSettings& settings);
    // Width of one line of text without breaking, in pixels at `fontSize`.
    static float MeasureLine(std::string_view utf8, const Font& font, float fontSize);
};

// Decodes the next UTF-8 character at `i`, advancing it; malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace engine
