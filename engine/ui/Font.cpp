/*
 * Reads a TrueType file with stb_truetype and fills two caches from it on first request: metrics
 * for layout in GetMetrics, and distance-field glyphs in one shared atlas in Bake. Entries are
 * never removed, so returned references stay valid for the font's life. Without a face, metrics
 * are fixed and Bake makes empty entries. Neither cache is locked, so calls that may fill them
 * must not overlap across threads.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>

#include "engine/core/ReadFile.h"

namespace engine {

struct Font::Face {
    stbtt_fontinfo info{};
};

Font::Font() = default;
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& error) {
    const FileContents read = ReadFile(file);
    if (!read) {
        error = "cannot read font file '" + file.string() + "': it " + read.Problem();
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->m_data.assign(read.bytes.begin(), read.bytes.end());
    font->m_face = std::make_unique<Face>();
    const int offset = stbtt_GetFontOffsetForIndex(font->m_data.data(), 0);
    // The face keeps a pointer into m_data instead of a copy, so the bytes must stay unchanged as
    // long as the face is used.
    if (font->m_data.size() < 12 || offset < 0 ||
        !stbtt_InitFont(&font->m_face->info, font->m_data.data(), offset)) {
        error = "'" + file.string() + "' is not a TrueType font";
        return nullptr;
    }
    // Scale for one pixel per em: with 2048 units per em, an ascent of 1638 becomes about 0.8, to
    // be multiplied by the font size.
    font->m_scale = stbtt_ScaleForMappingEmToPixels(&font->m_face->info, 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font->m_face->info, &ascent, &descent, &gap);
    font->m_ascent = static_cast<float>(ascent) * font->m_scale;
    font->m_descent = static_cast<float>(descent) * font->m_scale;
    font->m_lineGap = static_cast<float>(gap) * font->m_scale;
    font->SetName(file.stem().string());
    return font;
}

std::shared_ptr<Font> Font::Fallback() {
    auto font = std::make_shared<Font>();
    font->SetName("Fallback");
    return font;
}

// Glyph index 0 means the font lacks the character. Bake uses the result as its key, so all
// missing characters share the one atlas entry of '?'.
uint32_t Font::Resolve(uint32_t cp) const {
    if (!m_face || stbtt_FindGlyphIndex(&m_face->info, static_cast<int>(cp)) != 0) {
        return cp;
    }
    return '?';
}

const Font::Metrics& Font::GetMetrics(uint32_t cp) const {
    if (cp < 256 && m_latinKnown[cp]) {
        return m_latin[cp];
    }
    if (cp >= 256) {
        if (auto it = m_other.find(cp); it != m_other.end()) {
            return it->second;
        }
    }
    Metrics m;
    if (!m_face) {
        // Fixed-width stand-in: half an em per character, caps-height boxes.
        m.advance = cp == ' ' ? 0.3f : 0.55f;
        m.x0 = 0.05f;
        m.x1 = 0.5f;
        m.y1 = cp == ' ' ? 0.0f : 0.7f;
        m.present = true;
    } else {
        const int glyph = stbtt_FindGlyphIndex(&m_face->info, static_cast<int>(cp));
        m.present = glyph != 0;
        // A missing character is stored under its own code with the box of '?'; present stays
        // false to tell the two apart.
        const int g = m.present ? glyph : stbtt_FindGlyphIndex(&m_face->info, '?');
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&m_face->info, g, &advance, &lsb);
        m.advance = static_cast<float>(advance) * m_scale;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // A glyph with no outline, such as a space, leaves the box at zero and keeps its advance.
        if (stbtt_GetGlyphBox(&m_face->info, g, &x0, &y0, &x1, &y1)) {
            m.x0 = static_cast<float>(x0) * m_scale;
            m.y0 = static_cast<float>(y0) * m_scale;
            m.x1 = static_cast<float>(x1) * m_scale;
            m.y1 = static_cast<float>(y1) * m_scale;
        }
    }
    if (cp < 256) {
        m_latin[cp] = m;
        m_latinKnown[cp] = true;
        return m_latin[cp];
    }
    return m_other.emplace(cp, m).first->second;
}

const Font::AtlasGlyph& Font::Bake(uint32_t cp) {
    const uint32_t key = Resolve(cp);
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) {
        return it->second;
    }
    AtlasGlyph g;
    g.baked = true;
    if (m_face) {
        if (m_atlas.empty()) {
            m_atlasWidth = m_atlasHeight = 512;
            m_atlas.assign(static_cast<size_t>(m_atlasWidth * m_atlasHeight), 0);
        }
        const float scale =
            stbtt_ScaleForMappingEmToPixels(&m_face->info, static_cast<float>(kAtlasGlyphSize));
        int w = 0, h = 0, xoff = 0, yoff = 0;
        // The outline is 128 and each pixel of distance changes the value by 128 / 6, about 21.3,
        // so it falls to 0 just at the 6-pixel margin.
        unsigned char* sdf =
            stbtt_GetCodepointSDF(&m_face->info, scale, static_cast<int>(key), kAtlasPadding, 128,
                                  128.0f / static_cast<float>(kAtlasPadding), &w, &h, &xoff, &yoff);
        if (sdf && w > 0 && h > 0) {
            // Glyphs fill shelves from left to right with one spare pixel between them. One that
            // does not fit starts a new shelf below the tallest glyph of the current one.
            if (m_shelfX + w + 1 > m_atlasWidth) {
                m_shelfX = 0;
                m_shelfY += m_shelfHeight + 1;
                m_shelfHeight = 0;
            }
            while (m_shelfY + h + 1 > m_atlasHeight) {
                // Grow downwards: the rows already placed keep their pixel positions.
                m_atlasHeight *= 2;
                m_atlas.resize(static_cast<size_t>(m_atlasWidth * m_atlasHeight), 0);
            }
            for (int row = 0; row < h; ++row) {
                std::copy(sdf + row * w, sdf + row * w + w,
                          m_atlas.begin() + (m_shelfY + row) * m_atlasWidth + m_shelfX);
            }
            // Kept in pixels, not fractions, because doubling the height would change every
            // vertical fraction.
            g.x = m_shelfX;
            g.y = m_shelfY;
            g.width = w;
            g.height = h;
            g.offsetX = static_cast<float>(xoff);
            g.offsetY = static_cast<float>(yoff);
            m_shelfX += w + 1;
            m_shelfHeight = std::max(m_shelfHeight, h);
            ++m_atlasVersion;
        }
        if (sdf) {
            stbtt_FreeSDF(sdf, nullptr);
        }
    }
    // Stored also when nothing was drawn, so a blank glyph is not tried again; the version moves
    // only when pixels were added.
    return m_glyphs.emplace(key, g).first->second;
}

}  // namespace engine
