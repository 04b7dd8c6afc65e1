#pragma once

#include <vector>

#include "engine/math/Geometry.h"

namespace engine {

class Graphic;
class Text;

// One thing the interface draws, and where: screen pixels from the bottom-left.
struct DrawnPart {
    Graphic* graphic = nullptr;
    Rect rect;
};

// Where the interface draws something now, for what must keep clear of it (an overlay label)
// and for looking at a screen: one rectangle per shown graphic of every active canvas. A text
// counts by the lines it shows, not by its whole box. Invisible graphics, empty texts and
// layers over most of the screen (a veil, a flash, the shade behind a window) are left out:
// they are backgrounds, not parts anything could hide.
std::vector<DrawnPart> DrawnParts();

// The screen rectangle (pixels from the bottom-left) of the lines `text` shows.
Rect DrawnTextRect(Text& text);

}  // namespace engine
