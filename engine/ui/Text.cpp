/*
 * Holds a label's text and style and turns them into placed glyphs on demand. A setter that really
 * changes something marks the graphic dirty; Layout then brings the rectangle up to date and
 * rebuilds only if needed. The line breaking and placing itself is done by TextLayout::Build.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/BuiltinFonts.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Text::SetText(std::string text) {
    // Skipping equal text lets callers set it every frame without causing a new layout.
    if (text != m_text) {
        m_text = std::move(text);
        MarkDirty();
    }
}

void Text::SetFont(std::shared_ptr<Font> font) {
    if (font != m_font) {
        m_font = std::move(font);
        MarkDirty();
    }
}

void Text::SetFontSize(int32_t size) {
    // Clamped before the comparison, so asking for 0 while the size is already 1 changes nothing.
    size = std::clamp(size, 1, 1000);
    if (size != m_fontSize) {
        m_fontSize = size;
        MarkDirty();
    }
}

void Text::SetFontStyle(FontStyle style) {
    if (style != m_style) {
        m_style = style;
        MarkDirty();
    }
}

void Text::SetAlignment(TextAnchor alignment) {
    if (alignment != m_alignment) {
        m_alignment = alignment;
        MarkDirty();
    }
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (mode != m_horizontal) {
        m_horizontal = mode;
        MarkDirty();
    }
}

void Text::SetVerticalOverflow(VerticalWrapMode mode) {
    if (mode != m_vertical) {
        m_vertical = mode;
        MarkDirty();
    }
}

void Text::SetLineSpacing(float spacing) {
    if (spacing != m_lineSpacing) {
        m_lineSpacing = spacing;
        MarkDirty();
    }
}

Font& Text::DrawFont() const {
    if (m_font) {
        return *m_font;
    }
    // The style only chooses between the built-in fonts; a font set by SetFont is returned
    // whatever the style.
    return BuiltinFont(m_style == FontStyle::Bold);
}

const TextLayout& Text::Layout() {
    // Must come before the test below: a changed rectangle can mark the text dirty through
    // OnRectChanged, and the old layout would otherwise be returned.
    Rect().EnsureLayout();
    if (m_needsRebuild) {
        Rebuild();
    }
    // Refers to the member that the next Rebuild replaces, so copy the layout to keep it.
    return m_layout;
}

void Text::Rebuild() {
    // Rectangle first: one laid out for the first time marks its text dirty again.
    const engine::Rect rect = Rect().LocalRect();
    // Cleared only after the rectangle was read, since reading it can set the flag again.
    m_needsRebuild = false;
    TextLayoutSettings s;
    s.fontSize = static_cast<float>(m_fontSize);
    s.alignment = m_alignment;
    s.horizontal = m_horizontal;
    s.vertical = m_vertical;
    s.lineSpacing = m_lineSpacing;
    m_layout = TextLayout::Build(m_text, DrawFont(), rect, s);
    ++m_layoutCount;
}

float Text::PreferredWidth() const {
    float widest = 0.0f;
    size_t start = 0;
    // The end index is included so that empty text and a trailing line break still measure their
    // empty line. For "ab\ncd" the lines start at 0 and 3, and start = 6 ends the loop.
    while (start <= m_text.size()) {
        const size_t end = std::min(m_text.find('\n', start), m_text.size());
        widest = std::max(
            widest, TextLayout::MeasureLine(std::string_view(m_text).substr(start, end - start),
                                            DrawFont(), static_cast<float>(m_fontSize)));
        start = end + 1;
    }
    return widest;
}

void Text::Register(TypeRegistry& r) {
    // The outline members are plain fields that do not mark the text dirty; Rebuild does not use
    // them.
    r.Component<Text>("Text")
        .Inherit<Graphic>()
        .Property("text", &Text::GetText, &Text::SetText)
        .Property("font", &Text::GetFont, &Text::SetFont)
        .Property("fontSize", &Text::FontSize, &Text::SetFontSize)
        .Property("fontStyle", &Text::GetFontStyle, &Text::SetFontStyle)
        .Property("alignment", &Text::Alignment, &Text::SetAlignment)
        .Property("horizontalOverflow", &Text::HorizontalOverflow, &Text::SetHorizontalOverflow)
        .Property("verticalOverflow", &Text::VerticalOverflow, &Text::SetVerticalOverflow)
        .Property("lineSpacing", &Text::LineSpacing, &Text::SetLineSpacing)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth);
}

}  // namespace engine
