#pragma once

#include <functional>
#include <string_view>

namespace engine {

// Reached when code breaks one of its own preconditions (a programmer's mistake, never bad
// data). The default handler logs the failure and aborts; tests may install one that throws.
using AssertHandler = std::function<void(std::string_view file, int line, std::string_view expr,
                                         std::string_view msg)>;

void SetAssertHandler(AssertHandler handler);
[[noreturn]] void DefaultAssertHandler(std::string_view file, int line, std::string_view expr,
                                       std::string_view msg);
void AssertFailed(std::string_view file, int line, std::string_view expr, std::string_view msg);

}  // namespace engine

// Builds with assertions (debug and the sanitizer presets) also check what is too hot to check
// in an optimised build, such as reaching through a Ref.
#if defined(NDEBUG)
#define ENGINE_CHECKED 0
#else
#define ENGINE_CHECKED 1
#endif

#define ENGINE_ASSERT(cond, msg)                                    \
    do {                                                            \
        if (!(cond)) {                                              \
            ::engine::AssertFailed(__FILE__, __LINE__, #cond, msg); \
        }                                                           \
    } while (false)
