#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Appends the UTF-8 bytes of a code point; a surrogate or a value past U+10FFFF, which have
// none, becomes U+FFFD so that what is appended is always valid UTF-8.
void AppendUtf8(std::string& out, uint32_t codePoint);

}  // namespace engine
