#pragma once

#include <string>

namespace Korvex {

// A number as the numeric pattern "#" writes it: the nearest whole number, halves away from
// zero, and no digits at all when that is 0 ("" for 0.4, "1" for 0.5, "37" for 37.2). Values
// that are not finite give no digits either.
std::string WholeNumberText(double value);

}  // namespace Korvex
