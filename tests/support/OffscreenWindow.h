#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/SdlWindow.h"

namespace engine::testing {

// A hidden window with a GL context and no display (SDL's offscreen driver), for tests that
// draw; null with `error` set where this machine has no GL.
inline std::unique_ptr<SdlWindow> MakeOffscreenWindow(int width, int height, std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    }
    WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.hidden = true;
    return SdlWindow::Create(wo, error);
}

}  // namespace engine::testing
