/*
 * Formats a number as whole digits; rounding comes before the zero test, so -0.4 gives no text,
 * not "-0".
 */
#include "game/weapons/WholeNumberText.h"

#include <cmath>

#include <fmt/format.h>

namespace Korvex {

std::string WholeNumberText(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    const double rounded = std::round(value);
    if (rounded == 0.0) {
        return {};
    }
    return fmt::format("{:.0f}", rounded);
}

}  // namespace Korvex
