/*
 * Finds the screen pixels that the interface covers at this moment. DrawnParts walks the active
 * canvases in drawing order, drops graphics that cannot be seen, and takes the rectangle of each
 * one left from its RectTransform, or from DrawnTextRect for a text. The result holds plain
 * pointers, valid only while the graphics live.
 */
#include "engine/ui/DrawnParts.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

Rect DrawnTextRect(Text& text) {
    const TextLayout& layout = text.Layout();
    const RectTransform& rect = text.Rect();
    const Rect local = rect.LocalRect();
    const Rect screen = rect.ScreenRect();
    // The scale factors below divide by this size, so an empty box ends here with a zero size,
    // which DrawnParts then drops.
    if (local.width <= 0.0f || local.height <= 0.0f) {
        return {screen.x, screen.y, 0.0f, 0.0f};
    }
    // Columns and rows of the anchor: left, centre, right; upper, middle, lower.
    const int column = static_cast<int>(text.Alignment()) % 3;
    // Alignment 5 gives column 2 and row 1: right, middle.
    const int row = static_cast<int>(text.Alignment()) / 3;
    const float width = std::min(layout.width, local.width);
    const float height = std::min(layout.height, local.height);
    const float x = local.x + (local.width - width) * 0.5f * static_cast<float>(column);
    // Y grows upwards: row 0 keeps the top at YMax, and row 2 lowers it until the lines rest on
    // the bottom edge.
    const float top = local.YMax() - (local.height - height) * 0.5f * static_cast<float>(row);
    const float sx = screen.width / local.width;
    const float sy = screen.height / local.height;
    return {screen.x + (x - local.x) * sx, screen.y + (top - height - local.y) * sy, width * sx,
            height * sy};
}

std::vector<DrawnPart> DrawnParts() {
    std::vector<DrawnPart> parts;
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    for (Canvas* canvas : Canvas::Active()) {
        for (Graphic* g : canvas->GetComponentsInChildren<Graphic>()) {
            if (!g->IsActiveAndEnabled() || g->DrawColor().a <= 0.0f) {
                continue;
            }
            Rect r;
            if (auto* text = dynamic_cast<Text*>(g)) {
                if (text->GetText().empty()) {
                    continue;
                }
                r = DrawnTextRect(*text);
            } else {
                r = g->Rect().ScreenRect();
            }
            // Both sides must reach half the screen: at 1920 by 1080 a 960 by 540 panel is
            // dropped, while a 1920 by 100 bar stays.
            if ((r.width >= w * 0.5f && r.height >= h * 0.5f) || r.width <= 0.0f ||
                r.height <= 0.0f) {
                continue;
            }
            parts.push_back({g, r});
        }
    }
    return parts;
}

}  // namespace engine
