#pragma once

#include <cstdint>

namespace engine {

// Where text sits in its rectangle.
enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Wrap: lines break at the rectangle's width. Overflow: lines run on past it.
enum class HorizontalWrapMode : uint8_t { Wrap, Overflow };
// Truncate: lines that do not fit the height are dropped. Overflow: they are drawn anyway.
enum class VerticalWrapMode : uint8_t { Truncate, Overflow };
enum class FontStyle : uint8_t { Normal, Bold };

// Simple stretches the picture over the rectangle, Sliced keeps the picture's border at its
// size, Filled shows only the part given by the fill amount.
enum class ImageType : uint8_t { Simple, Sliced, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Which way a slider's or scroll bar's value grows.
enum class SlideDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

}  // namespace engine
