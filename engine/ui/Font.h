#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// A TrueType font: glyph metrics for laying out text (no window needed), and on request a
// signed-distance atlas that a renderer draws crisp text and outlines of any size from.
// Sizes are in pixels per em. A font built without a file (Fallback) has fixed-width metrics
// and draws nothing; it keeps layout working where the font files are missing.
class Font final : public Asset {
public:
    // Pixel size at which glyph distance fields are made, and their margin in those pixels.
    static constexpr int kAtlasGlyphSize = 40;
    static constexpr int kAtlasPadding = 6;

    struct Metrics {
        float advance = 0.0f;  // per pixel of font size
        // Outline box relative to the pen on the baseline, y up, per pixel of font size.
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        bool present = false;  // the font has this glyph (else '?' is shown)
    };
    struct AtlasGlyph {
        // Pixel rectangle in the atlas (rows from the top), empty for blank glyphs.
        int x = 0, y = 0, width = 0, height = 0;
        // Offset of the bitmap's top-left from the pen, in atlas pixels (y down).
        float offsetX = 0.0f, offsetY = 0.0f;
        bool baked = false;
    };

    Font();
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null with `error` set when the file is missing or no font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<Font> Fallback();

    bool HasOutlines() const { return !m_data.empty(); }
    // Metrics of a character; characters the font lacks get those of '?'.
    const Metrics& GetMetrics(uint32_t codepoint) const;
    float Ascent() const { return m_ascent; }    // per pixel of size, above the baseline
    float Descent() const { return m_descent; }  // per pixel of size, negative
    float LineGap() const { return m_lineGap; }
    float LineHeight() const { return m_ascent - m_descent + m_lineGap; }

    // The atlas entry of a character, made now if it is not there yet.
    const AtlasGlyph& Bake(uint32_t codepoint);
    int AtlasWidth() const { return m_atlasWidth; }
    int AtlasHeight() const { return m_atlasHeight; }
    // One byte per pixel: 128 on the outline, more inside.
    const std::vector<uint8_t>& AtlasPixels() const { return m_atlas; }
    // Moves whenever the atlas gains glyphs.
    uint64_t AtlasVersion() const { return m_atlasVersion; }

private:
    struct Face;
    uint32_t Resolve(uint32_t codepoint) const;

    std::vector<uint8_t> m_data;
    std::unique_ptr<Face> m_face;
    float m_ascent = 0.8f;
    float m_descent = -0.2f;
    float m_lineGap = 0.0f;
    float m_scale = 0.0f;  // font units to pixels at size 1

    mutable std::array<Metrics, 256> m_latin{};
    mutable std::array<bool, 256> m_latinKnown{};
    mutable std::unordered_map<uint32_t, Metrics> m_other;

    std::unordered_map<uint32_t, AtlasGlyph> m_glyphs;
    std::vector<uint8_t> m_atlas;
    int m_atlasWidth = 0;
    int m_atlasHeight = 0;
    int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
    uint64_t m_atlasVersion = 0;
};

}  // namespace engine
