// The browser build: the game on the page's canvas, one frame for each animation frame of the
// browser, its content packed beside it and the stored progress kept in the page's storage.
// The page (index.html) starts it and is told, through the Module callbacks below, when the
// game is ready, when something keeps it from starting, and what a player should know.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "WindowedGame.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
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
// The page address's "scene" parameter (a scene of the build list to start in), or "".
EM_JS(char*, sr_page_scene, (), {
    const scene = new URLSearchParams(window.location.search).get("scene") || "";
    const size = lengthBytesUTF8(scene) + 1;
    const p = _malloc(size);
    stringToUTF8(scene, p, size);
    return p;
});
// clang-format on

namespace {

// Lives as long as the page: the browser calls Frame after main has returned.
range::WindowedGame* g_game = nullptr;
std::string g_state;

void Frame() {
    static bool first = true;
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
    char* scene = sr_page_scene();
    options.scene = scene;
    std::free(scene);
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
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
