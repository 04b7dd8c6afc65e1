#pragma once

#include <cstdint>
#include <map>
#include <set>

#include <SDL_events.h>

#include "engine/device/DeviceInput.h"

struct _SDL_GameController;

namespace engine {

struct ApplicationState;
class SdlWindow;

// Feeds DeviceInput from SDL's events at the start of every frame, and keeps the
// application state in step with the window: its pixel size, its focus, a close request, and
// the pointer lock, pointer visibility and screen sleep the game asked for.
//
// Positions become pixels from the bottom-left of the drawable. Touches are their own
// pointers (SDL's mouse-from-touch and touch-from-mouse emulation are off, so nothing counts
// twice). Game controllers are opened as they are plugged in and given DeviceInput slots;
// buttons are numbered A 0, B 1, X 2, Y 3, LB 4, RB 5, Back 6, Start 7, left stick 8, right
// stick 9, Guide 10, and axes left x 0, left y 1 (down positive), right x 3, right y 4,
// d-pad x 5 and y 6 (up positive), triggers 8 and 9 (0 to 1). When the window loses the focus
// every held key, button and touch is released, so nothing stays stuck down.
class SdlEventPump final : public InputSource {
public:
    // `window` may be null (events pushed by tests; sizes come from `app`).
    SdlEventPump(ApplicationState& app, SdlWindow* window);
    ~SdlEventPump() override;
    SdlEventPump(const SdlEventPump&) = delete;
    SdlEventPump& operator=(const SdlEventPump&) = delete;

    void Poll(DeviceInput& input) override;
    // Handles one event (Poll calls it for each pending one).
    void Translate(const SDL_Event& event, DeviceInput& input);

    int ConnectedControllers() const { return static_cast<int>(m_controllers.size()); }

private:
    struct Controller {
        _SDL_GameController* handle = nullptr;
        int slot = -1;
        float dpadX = 0.0f;
        float dpadY = 0.0f;
    };
    Vector2 ToPixels(float x, float y) const;  // window points from the top-left
    void ReleaseEverything(DeviceInput& input);
    void UpdateSize();

    ApplicationState& m_app;
    SdlWindow* m_window;
    bool m_controllersReady = false;
    std::set<KeyCode> m_held;
    std::map<int64_t, int> m_fingers;             // SDL finger id → our finger id
    std::map<int32_t, Controller> m_controllers;  // by SDL instance id
};

}  // namespace engine
