#include "engine/platform/SdlWindow.h"

#include <SDL.h>

// GCC says so with a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define SR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SR_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(SR_ADDRESS_SANITIZER) && defined(__linux__)
#include <dlfcn.h>
#endif

namespace engine {

namespace {

// Under the address sanitizer, the GL driver serving the context stays loaded until the process
// exits. Mesa's driver keeps one-time allocations reachable from its own globals and is unloaded
// with the last GL window; LeakSanitizer's check at exit would then see them as lost and, the
// library being gone, could not even name it for a suppression. Kept loaded, its globals still
// hold them when the check runs.
void KeepGlDriverLoadedForTheLeakCheck() {
#if defined(SR_ADDRESS_SANITIZER) && defined(__linux__)
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlVendor = 0x1F00;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    // The vendor string is a constant inside the driver: it tells which library that is.
    const unsigned char* vendor = getString ? getString(kGlVendor) : nullptr;
    Dl_info info{};
    if (vendor && dladdr(vendor, &info) != 0 && info.dli_fname) {
        // Takes a reference that is never dropped; RTLD_NOLOAD only finds the loaded copy.
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
#endif
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // WebGL2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    auto w = std::unique_ptr<SdlWindow>(new SdlWindow());
    w->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!w->m_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
#ifdef __EMSCRIPTEN__
        error = std::string("no WebGL2 context: ") + SDL_GetError();
#else
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
#endif
        SDL_DestroyWindow(w->m_window);
        w->m_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    KeepGlDriverLoadedForTheLeakCheck();
    w->SetVsync(options.vsync);
    return w;
}

SdlWindow::~SdlWindow() {
    if (m_context) {
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlWindow::Swap() {
    SDL_GL_SwapWindow(m_window);
}

void SdlWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(m_window, &width, &height);
}

float SdlWindow::PixelsPerPoint() const {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(m_window, &pw, &ph);
    SDL_GetWindowSize(m_window, &ww, &wh);
    return ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
}

bool SdlWindow::IsFullscreen() const {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::SetFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlWindow::SetVsync(bool on) {
    // Adaptive vsync first, which does not stall a late frame.
    bool ok = on ? (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0)
                 : SDL_GL_SetSwapInterval(0) == 0;
    m_vsync = on && ok;
    return ok;
}

void SdlWindow::ApplyCursor(CursorLockMode mode, bool visible) {
    const int lock = static_cast<int>(mode);
    if (lock != m_appliedLock) {
        m_appliedLock = lock;
        SDL_SetRelativeMouseMode(mode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowGrab(m_window, mode == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    }
    const int vis = visible ? 1 : 0;
    if (vis != m_appliedVisible) {
        m_appliedVisible = vis;
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

void SdlWindow::ApplySleepTimeout(int timeout) {
    if (m_sleepApplied && timeout == m_appliedSleep) {
        return;
    }
    m_sleepApplied = true;
    m_appliedSleep = timeout;
    if (timeout == Screen::kNeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

}  // namespace engine
