#pragma once

#include <memory>
#include <string>

#include "engine/core/Application.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Shooting Range";
    int width = 1280;  // in window points
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool hidden = false;  // for screenshots without showing anything
    bool vsync = true;
};

// The game's window with an OpenGL 3.3 core context (high-DPI aware: the drawable may have
// more pixels than the window has points). One at a time; SDL's video layer lives as long as
// the window.
class SdlWindow {
public:
    // Null with `error` set when there is no display or no GL 3.3.
    static std::unique_ptr<SdlWindow> Create(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Handle() const { return m_window; }
    void Swap();
    // Size of the picture in pixels.
    void DrawableSize(int& width, int& height) const;
    // Window points to drawable pixels.
    float PixelsPerPoint() const;
    bool IsFullscreen() const;
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    // Vsync on or off; false when the driver refuses.
    bool SetVsync(bool on);
    bool Vsync() const { return m_vsync; }

    // Pointer lock and visibility as the game asked, applied only on change.
    void ApplyCursor(CursorLockMode mode, bool visible);
    // Keeps the screen awake (kNeverSleep) or leaves it to the system.
    void ApplySleepTimeout(int timeout);

private:
    SdlWindow() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_vsync = false;
    int m_appliedLock = -1;
    int m_appliedVisible = -1;
    int m_appliedSleep = 0;
    bool m_sleepApplied = false;
};

}  // namespace engine
