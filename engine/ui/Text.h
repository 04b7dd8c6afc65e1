#pragma once

#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiEnums.h"

namespace engine {

class TypeRegistry;

// A text label. Setting the same text again costs nothing; a changed text is laid out again
// once, before the next drawing (or when its layout is asked for).
class Text final : public Graphic {
public:
    // Dark edge around the letters, in pixels of the font size; 0 for none. Keeps light text
    // readable over a bright sky.
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.85f};
    float outlineWidth = 0.0f;

    // Valid until the next SetText; copy it to keep it.
    const std::string& GetText() const { return m_text; }
    void SetText(std::string text);
    // Null: the built-in sans-serif font.
    const std::shared_ptr<Font>& GetFont() const { return m_font; }
    void SetFont(std::shared_ptr<Font> font);
    int32_t FontSize() const { return m_fontSize; }
    void SetFontSize(int32_t size);
    FontStyle GetFontStyle() const { return m_style; }
    void SetFontStyle(FontStyle style);
    TextAnchor Alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor alignment);
    HorizontalWrapMode HorizontalOverflow() const { return m_horizontal; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode VerticalOverflow() const { return m_vertical; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    float LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing);

    // The font the text is drawn with.
    Font& DrawFont() const;
    // The text as laid out in the current rectangle.
    const TextLayout& Layout();
    // Whether some of the text is dropped or sticks out of the rectangle.
    bool IsCutOff() { return Layout().IsCutOff(); }
    // Width of the widest line when nothing wraps, in the rectangle's units.
    float PreferredWidth() const;
    // Times the text was laid out; for checks that unchanged text is left alone.
    uint64_t LayoutCount() const { return m_layoutCount; }

    static void Register(TypeRegistry& registry);

protected:
    void OnRectChanged() override { MarkDirty(); }
    void Rebuild() override;

private:
    std::string m_text;
    std::shared_ptr<Font> m_font;
    int32_t m_fontSize = 14;
    FontStyle m_style = FontStyle::Normal;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_horizontal = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_vertical = VerticalWrapMode::Truncate;
    float m_lineSpacing = 1.0f;

    TextLayout m_layout;
    uint64_t m_layoutCount = 0;
};

}  // namespace engine
