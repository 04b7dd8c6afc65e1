#pragma once

#include <string>

namespace Korvex {

// A random (version 4) GUID in its 36-character text form: 32 lowercase hexadecimal digits in
// groups 8-4-4-4-12. Drawn from the current runtime's seeded generator, so a seeded run gives
// the same ids; without a runtime from a process-wide generator of its own.
std::string NewGuidText();

}  // namespace Korvex
