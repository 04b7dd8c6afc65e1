#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// How much of a token from a file a message quotes.
inline constexpr size_t kExcerptBytes = 40;
// Longer message parts are shortened; no message of well-formed content comes near it.
inline constexpr size_t kMessagePartBytes = 8192;

// `text` when it has at most `maxBytes` bytes; else its start and "…". A cut never splits a
// UTF-8 sequence.
std::string Excerpt(std::string_view text, size_t maxBytes = kExcerptBytes);

// `text` when it has at most `maxBytes` bytes; else its start, " … " and its end, in at most
// `maxBytes` bytes, so a message that quotes a huge token still says what is wrong at its end.
std::string ShortenedMiddle(std::string_view text, size_t maxBytes = kMessagePartBytes);

}  // namespace engine
