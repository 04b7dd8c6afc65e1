/*
 * Translates SDL events into DeviceInput calls and changes to the application state. Poll first
 * applies the wanted cursor and sleep settings to the window, then drains the event queue through
 * Translate, and last refreshes the screen size. Held keys, finger ids and open controllers are
 * remembered between events, so a loss of focus can release what is down, and a later event finds
 * the id or slot given earlier. Pixel conversions depend on the screen height in the application
 * state.
 */
#include "engine/platform/SdlEventPump.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/device/KeyNames.h"
#include "engine/platform/SdlKeys.h"
#include "engine/platform/SdlWindow.h"

namespace engine {

namespace {

// SDL's own order puts Back at 4 and the shoulders at 9 and 10, so its value cannot be passed
// straight through. The d-pad has no number here because Translate handles it as axes first; -1
// tells the caller to drop the button.
int ControllerButton(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return 0;
        case SDL_CONTROLLER_BUTTON_B:
            return 1;
        case SDL_CONTROLLER_BUTTON_X:
            return 2;
        case SDL_CONTROLLER_BUTTON_Y:
            return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return 5;
        case SDL_CONTROLLER_BUTTON_BACK:
            return 6;
        case SDL_CONTROLLER_BUTTON_START:
            return 7;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return 8;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return 9;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return 10;
        default:
            return -1;
    }
}

// SDL counts the right stick as 2 and 3 and the triggers as 4 and 5, so these are renumbered. Axes
// 5 and 6 are not returned here, since Translate fills them from the d-pad buttons.
int ControllerAxis(int a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return 0;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return 1;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return 3;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return 4;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return 8;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return 9;
        default:
            return -1;
    }
}

}  // namespace

SdlEventPump::SdlEventPump(ApplicationState& app, SdlWindow* window)
    : m_app(app), m_window(window) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // At 0 the face buttons go by their position on the pad and not by the printed label, so
    // button 0 is in the same place on every layout.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // A failure is only remembered: the pump still serves the other events, and the destructor
    // skips the quit that would have no matching init.
    m_controllersReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) == 0;
    UpdateSize();
}

SdlEventPump::~SdlEventPump() {
    // The handles are closed while the controller subsystem is still running, so this loop comes
    // before the quit.
    for (auto& [id, c] : m_controllers) {
        SDL_GameControllerClose(c.handle);
    }
    if (m_controllersReady) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }
}

void SdlEventPump::UpdateSize() {
    if (!m_window) {
        return;
    }
    int w = 0, h = 0;
    m_window->DrawableSize(w, h);
    // An empty size keeps the last good one, which ToPixels and the finger positions are computed
    // from.
    if (w > 0 && h > 0) {
        m_app.screenWidth = w;
        m_app.screenHeight = h;
    }
}

// Scales to pixels first and then flips y. With 2 pixels per point and a screen 1200 pixels high,
// the point (100, 50) becomes (200, 1100).
Vector2 SdlEventPump::ToPixels(float x, float y) const {
    const float ppp = m_window ? m_window->PixelsPerPoint() : 1.0f;
    return {x * ppp, static_cast<float>(m_app.screenHeight) - y * ppp};
}

void SdlEventPump::Poll(DeviceInput& input) {
    if (m_window) {
        m_window->ApplyCursor(m_app.lockState, m_app.cursorVisible);
        m_window->ApplySleepTimeout(m_app.sleepTimeout);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const bool wasFocused = m_app.focused;
        Translate(e, input);
        // The game sees a loss of focus for at least one frame, even when the focus came back
        // before this frame (a browser runs no frames for a hidden page): the rest waits.
        if (wasFocused && !m_app.focused) {
            break;
        }
    }
    // Also reached after the early break, and it picks up a new size even when no event told of
    // it.
    UpdateSize();
}

// Reports a release for everything remembered as down and then forgets it. Touches are cancelled,
// not ended. A finger still on the glass afterwards has no entry left, so its motion and lift are
// ignored until it is put down again.
void SdlEventPump::ReleaseEverything(DeviceInput& input) {
    for (KeyCode k : m_held) {
        input.KeyUp(k);
    }
    m_held.clear();
    for (const auto& [sdl, id] : m_fingers) {
        input.TouchCanceled(id);
    }
    m_fingers.clear();
}

void SdlEventPump::Translate(const SDL_Event& e, DeviceInput& input) {
    switch (e.type) {
        case SDL_QUIT:
            m_app.quitRequested = true;
            break;
        case SDL_WINDOWEVENT:
            // A hidden window (a page in a tab behind others, a minimised window) is out of
            // play as one without the focus is.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                m_app.focused = false;
                ReleaseEverything(input);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                       e.window.event == SDL_WINDOWEVENT_SHOWN ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED) {
                m_app.focused = true;
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                UpdateSize();
            } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                input.SetMousePresent(false);
            } else if (e.window.event == SDL_WINDOWEVENT_ENTER) {
                input.SetMousePresent(true);
            }
            break;
        case SDL_KEYDOWN: {
            // Auto-repeat is dropped here, so holding a key gives DeviceInput one KeyDown and not
            // a stream of them.
            if (e.key.repeat) {
                break;
            }
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            // The toggle does not consume the key: F11 or Return is still passed on to the game
            // below.
            if (m_window &&
                (e.key.keysym.sym == SDLK_F11 || (alt && e.key.keysym.sym == SDLK_RETURN))) {
                m_window->ToggleFullscreen();
            }
            const KeyCode k = KeyFromSdl(e.key.keysym.sym);
            if (k != KeyCode::None) {
                m_held.insert(k);
                input.KeyDown(k);
            }
            break;
        }
        case SDL_KEYUP: {
            const KeyCode k = KeyFromSdl(e.key.keysym.sym);
            if (k != KeyCode::None) {
                m_held.erase(k);
                input.KeyUp(k);
            }
            break;
        }
        case SDL_TEXTINPUT:
            input.TextTyped(e.text.text);
            break;
        case SDL_TEXTEDITING:
            // The second argument carries SDL's start cursor within the edited text, not a place
            // on the screen.
            input.CompositionChanged(e.edit.text, {static_cast<float>(e.edit.start), 0.0f});
            break;
        case SDL_MOUSEMOTION:
            // SDL marks mouse events made from a touch with this id; the finger events already
            // report that touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            // Under a lock only the relative motion counts. Its y is negated because SDL counts
            // downwards: a yrel of 3 at 2 pixels per point becomes -6.
            if (m_app.lockState == CursorLockMode::Locked) {
                const float ppp = m_window ? m_window->PixelsPerPoint() : 1.0f;
                input.MouseMovedBy({static_cast<float>(e.motion.xrel) * ppp,
                                    -static_cast<float>(e.motion.yrel) * ppp});
            } else {
                input.MouseMovedTo(
                    ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            const int b = MouseButtonFromSdl(e.button.button);
            if (b < 0) {
                break;
            }
            // Moves the pointer before the button changes, so the press lands where it happened
            // even if no motion event came first. Under a lock the event's coordinates are left
            // out.
            if (m_app.lockState != CursorLockMode::Locked) {
                input.MouseMovedTo(
                    ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            const KeyCode k = MouseButtonKey(b);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                // Mouse buttons share the held set with the keys, so ReleaseEverything lets them
                // go as well.
                m_held.insert(k);
                input.KeyDown(k);
            } else {
                m_held.erase(k);
                input.KeyUp(k);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            // With a flipped direction SDL's amounts have the opposite sign, so a y of -1 is
            // turned back into 1.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.MouseWheel(
                {static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            input.SetTouchSupported(true);
            // Finger coordinates are fractions of the window from the top-left, so no point scale
            // is needed. On an 800 by 600 screen (0.25, 0.25) becomes (200, 450).
            const Vector2 p{e.tfinger.x * static_cast<float>(m_app.screenWidth),
                            (1.0f - e.tfinger.y) * static_cast<float>(m_app.screenHeight)};
            const int64_t sdlId = static_cast<int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                // The lowest free id, as phones number their fingers.
                int id = 0;
                // With ids 0 and 2 in use, 0 is found taken and 1 is not, so the new finger gets
                // 1.
                while (std::any_of(m_fingers.begin(), m_fingers.end(),
                                   [&](const auto& f) { return f.second == id; })) {
                    ++id;
                }
                m_fingers[sdlId] = id;
                input.TouchBegan(id, p);
                break;
            }
            auto it = m_fingers.find(sdlId);
            if (it == m_fingers.end()) {
                break;
            }
            if (e.type == SDL_FINGERMOTION) {
                input.TouchMoved(it->second, p);
            } else {
                // The lift carries its own position, which is reported first so the touch ends
                // there and not at the last motion.
                input.TouchMoved(it->second, p);
                input.TouchEnded(it->second);
                m_fingers.erase(it);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // In this event `which` is a device index, but in the later controller events it is an
            // instance id, so the map key is read from the opened joystick.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) {
                break;
            }
            const int32_t instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            // SDL counts repeated opens of one controller, so this close gives back only the extra
            // reference and the stored handle stays valid.
            if (m_controllers.count(instance)) {
                SDL_GameControllerClose(c);
                break;
            }
            const char* name = SDL_GameControllerName(c);
            const int slot = input.JoystickConnected(name ? name : "Game controller");
            // A negative slot is stored too: the handle must still be closed on removal, while the
            // button and axis events of such a controller are dropped.
            m_controllers[instance] = {c, slot};
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = m_controllers.find(e.cdevice.which);
            if (it == m_controllers.end()) {
                break;
            }
            if (it->second.slot >= 0) {
                input.JoystickDisconnected(it->second.slot);
            }
            // The handle is read from the map entry, so the close has to come before the erase.
            SDL_GameControllerClose(it->second.handle);
            m_controllers.erase(it);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = m_controllers.find(e.cbutton.which);
            if (it == m_controllers.end() || it->second.slot < 0) {
                break;
            }
            Controller& c = it->second;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            const float v = down ? 1.0f : 0.0f;
            // The four d-pad buttons drive two axes. Pressing Left sends -1 on axis 5 and pressing
            // Up sends 1 on axis 6; a release sends 0 on the same axis.
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    input.JoystickAxis(c.slot, 5, c.dpadX = -v);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    input.JoystickAxis(c.slot, 5, c.dpadX = v);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    input.JoystickAxis(c.slot, 6, c.dpadY = v);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    input.JoystickAxis(c.slot, 6, c.dpadY = -v);
                    break;
                default:
                    if (const int b = ControllerButton(e.cbutton.button); b >= 0) {
                        input.JoystickButton(c.slot, b, down);
                    }
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = m_controllers.find(e.caxis.which);
            const int axis = ControllerAxis(e.caxis.axis);
            if (it == m_controllers.end() || it->second.slot < 0 || axis < 0) {
                break;
            }
            // SDL's range is -32768 to 32767, so the lowest value divides to slightly below -1 and
            // the clamp brings it back.
            const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            input.JoystickAxis(it->second.slot, axis, v);
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
