#pragma once

#include <string>

namespace engine {

// A float as a person reads it on screen: plain decimal notation with at most the seven
// significant digits a float carries, trailing zeros dropped, never an exponent ("0.05",
// "12.5", "0.00003", "1"). The digits beyond the seventh are the noise of binary steps
// (3 × 1/60 is 0.050000004) and would only make a label jitter. NaN and infinities read
// "NaN", "Infinity" and "-Infinity".
std::string DecimalText(float value);

}  // namespace engine
