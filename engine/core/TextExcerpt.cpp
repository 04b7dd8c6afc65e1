#include "engine/core/TextExcerpt.h"

namespace engine {

namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The largest cut at or below `at` that does not fall inside a UTF-8 sequence.
size_t CutBefore(std::string_view text, size_t at) {
    while (at > 0 && at < text.size() && IsContinuation(text[at])) {
        --at;
    }
    return at;
}

// The smallest cut at or above `at` that does not fall inside a UTF-8 sequence.
size_t CutAfter(std::string_view text, size_t at) {
    while (at < text.size() && IsContinuation(text[at])) {
        ++at;
    }
    return at;
}

}  // namespace

std::string Excerpt(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    return std::string(text.substr(0, CutBefore(text, maxBytes))) + "\u2026";
}

std::string ShortenedMiddle(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    const std::string_view kGap = " \u2026 ";
    const size_t half = (maxBytes > kGap.size() ? maxBytes - kGap.size() : 0) / 2;
    const size_t head = CutBefore(text, half);
    const size_t tail = CutAfter(text, text.size() - half);
    return std::string(text.substr(0, head)) + std::string(kGap) + std::string(text.substr(tail));
}

}  // namespace engine
