// The browser build: the game on the page's canvas, one frame for each animation frame of the
// browser, its content packed beside it and the stored progress kept in the page's storage.
// The page (index.html) starts it and is told, through the Module callbacks below, when the
// game is ready, when something keeps it from starting, and what a player should know.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "AutoPlayer.h"
#include "WindowedGame.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInput.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/web/BrowserStorage.h"
#include "web/PageState.h"

// clang-format off
EM_JS(void, sr_page_failed, (const char* text), {
    if (Module.onGameFailed) Module.onGameFailed(UTF8ToString(text));
});
EM_JS(void, sr_page_notice, (const char* text), {
    if (Module.onGameNotice) Module.onGameNotice(UTF8ToString(text));
});
EM_JS(void, sr_page_ready, (), {
    if (Module.onGameReady) Module.onGameReady();
});
// A parameter of the page's address ("?scene=Sandbox"), or "", in memory the caller frees.
EM_JS(char*, sr_page_parameter, (const char* name), {
    const value = new URLSearchParams(window.location.search).get(UTF8ToString(name)) || "";
    const size = lengthBytesUTF8(value) + 1;
    const p = _malloc(size);
    stringToUTF8(value, p, size);
    return p;
});
// clang-format on

namespace {

// Lives as long as the page: the browser calls Frame after main has returned.
range::WindowedGame* g_game = nullptr;
std::unique_ptr<range::AutoPlayer> g_autoplay;
std::string g_state;

std::string PageParameter(const char* name) {
    char* raw = sr_page_parameter(name);
    std::string value = raw;
    std::free(raw);
    return value;
}

void Frame() {
    static bool first = true;
    if (g_autoplay && !g_autoplay->BeforeFrame()) {
        g_autoplay.reset();
        std::printf("autoplay: done\n");
    }
    g_game->runtime->Tick();
    g_game->window->Swap();
    if (first) {
        first = false;
        sr_page_ready();
    }
}

}  // namespace

// The page's read-only view of the game (see PageState.h); valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sr_state() {
    g_state = g_game && g_game->runtime ? range::PageStateJson(*g_game->runtime) : "{}";
    return g_state.c_str();
}

int main() {
    range::LaunchOptions options;
    options.contentDir = "/content";
    options.dataDir = "/data";
    // The page's address may name a scene to start in, and let the autoplay player play
    // ("?autoplay=1-15&continue=no&miss=2"), as the desktop's command line does.
    options.scene = PageParameter("scene");
    const std::string levels = PageParameter("autoplay");
    options.autoplay = !levels.empty();
    if (options.autoplay && levels != "newest" &&
        !range::ParseLevelRange(levels, options.firstLevel, options.lastLevel)) {
        sr_page_failed("The page's autoplay parameter wants N, A-B or newest.");
        return 2;
    }
    options.takeContinues = PageParameter("continue") != "no";
    options.missShots = std::atoi(PageParameter("miss").c_str());
    std::string problem;
    if (!engine::BrowserStorage::Attach(options.dataDir, problem)) {
        engine::Log::Warning(problem);
        sr_page_notice(problem.c_str());
    }
    g_game = new range::WindowedGame();
    if (const int code = range::StartWindowedGame(*g_game, options, false, false); code != 0) {
        sr_page_failed(code == 3 ? "This browser gave the game no WebGL2 drawing context."
                                 : "The game could not start.");
        return code;
    }
    // What the start did to the stored files (a damaged one moved aside) is kept.
    engine::BrowserStorage::Sync();
    if (options.autoplay) {
        engine::Runtime& rt = *g_game->runtime;
        g_autoplay =
            range::StartAutoplay(rt, *rt.GetModule<engine::DeviceInput>(),
                                 range::AutoplayOptions{options.firstLevel, options.lastLevel,
                                                        options.takeContinues, options.missShots});
    }
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
