/*
 * Routes failed assertions to an installed handler, or else to the default one, which logs and
 * aborts. An installed handler that returns lets execution continue past the failed check.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

AssertHandler& Handler() {
    // Built on first use, so it works even during static initialisation.
    static AssertHandler handler;
    return handler;
}

}  // namespace

void SetAssertHandler(AssertHandler handler) {
    // An empty handler restores the default.
    Handler() = std::move(handler);
}

void DefaultAssertHandler(std::string_view file, int line, std::string_view expr,
                          std::string_view msg) {
    Log::Error(Format("Assertion failed: {0} ({1}) at {2}:{3}", msg, expr, file, line));
    // Needed because abort need not flush streams.
    std::fflush(stderr);
    std::abort();
}

void AssertFailed(std::string_view file, int line, std::string_view expr, std::string_view msg) {
    if (Handler()) {
        Handler()(file, line, expr, msg);
        return;
    }
    DefaultAssertHandler(file, line, expr, msg);
}

}  // namespace engine
