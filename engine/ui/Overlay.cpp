/*
 * Samples the mouse or the first touch once per overlay pass, then lets each button drawn in that
 * pass test itself against the sample. OnOverlayBegin must run before the drawing calls, since it
 * empties the command list and sets the press and release state they read. The static Overlay
 * calls reach the most recently constructed module through g_current.
 */
#include "engine/ui/Overlay.h"

#include "engine/core/Application.h"
#include "engine/device/DeviceInput.h"

namespace engine {

namespace {
ImmediateOverlay* g_current = nullptr;
}

GuiStyle GuiStyle::Button() {
    GuiStyle s;
    s.alignment = TextAnchor::MiddleCenter;
    s.background = {0.10f, 0.12f, 0.16f, 0.82f};
    s.outline = false;
    return s;
}

ImmediateOverlay::ImmediateOverlay() {
    g_current = this;
}

// Clears g_current only if it still points here, so a newer overlay created before this one is
// destroyed stays current.
ImmediateOverlay::~ImmediateOverlay() {
    if (g_current == this) {
        g_current = nullptr;
    }
}

ImmediateOverlay* ImmediateOverlay::Current() {
    return g_current;
}

void ImmediateOverlay::OnOverlayBegin() {
    m_commands.clear();
    m_released = false;
    const DeviceInput* in = DeviceInput::Current();
    if (!in) {
        m_pointerPresent = false;
        return;
    }
    const float height = static_cast<float>(Screen::Height());
    bool down = false;
    bool up = false;
    if (in->TouchCount() > 0) {
        const Touch& t = in->GetTouch(0);
        // Input counts y from the bottom, the overlay from the top: on a 1080-pixel screen, y 1000
        // becomes 80.
        m_pointer = {t.position.x, height - t.position.y};
        m_pointerPresent = true;
        down = t.phase == TouchPhase::Began;
        up = t.phase == TouchPhase::Ended;
    } else if (in->MousePresent()) {
        const Vector3 m = in->MousePosition();
        m_pointer = {m.x, height - m.y};
        m_pointerPresent = true;
        down = in->GetMouseButtonDown(0);
        up = in->GetMouseButtonUp(0);
    } else {
        m_pointerPresent = false;
    }
    // Down is handled before up, so a press and release seen in the same frame still make a click.
    if (down) {
        m_held = true;
        m_pressAt = m_pointer;
    }
    if (up && m_held) {
        m_held = false;
        m_released = true;
    }
}

// Button texts are searched too, and an empty string matches the first command whatever its kind.
const OverlayCommand* ImmediateOverlay::FindText(std::string_view text) const {
    for (const OverlayCommand& c : m_commands) {
        if (c.text.find(text) != std::string::npos) {
            return &c;
        }
    }
    return nullptr;
}

void ImmediateOverlay::AddLabel(Rect rect, std::string_view text, const GuiStyle& style) {
    m_commands.push_back({OverlayCommand::Kind::Label, rect, std::string(text), style});
}

bool ImmediateOverlay::AddButton(Rect rect, std::string_view text, const GuiStyle& style) {
    OverlayCommand c{OverlayCommand::Kind::Button, rect, std::string(text), style};
    c.hovered = m_pointerPresent && rect.Contains(m_pointer);
    const bool pressedHere = rect.Contains(m_pressAt);
    c.pressed = m_held && pressedHere;
    // m_pressAt outlives the release, so both ends can be compared here. For a rectangle spanning
    // x 0 to 100, a press at 50 released at 60 clicks; released at 150 it does not.
    const bool clicked = m_released && pressedHere && c.hovered;
    m_commands.push_back(std::move(c));
    return clicked;
}

void ImmediateOverlay::AddBox(Rect rect, Color color) {
    OverlayCommand c{OverlayCommand::Kind::Box, rect, {}, {}};
    c.style.background = color;
    m_commands.push_back(std::move(c));
}

void Overlay::Label(Rect rect, std::string_view text, const GuiStyle& style) {
    if (ImmediateOverlay* o = ImmediateOverlay::Current()) {
        o->AddLabel(rect, text, style);
    }
}

bool Overlay::Button(Rect rect, std::string_view text, const GuiStyle& style) {
    ImmediateOverlay* o = ImmediateOverlay::Current();
    return o && o->AddButton(rect, text, style);
}

void Overlay::Box(Rect rect, Color color) {
    if (ImmediateOverlay* o = ImmediateOverlay::Current()) {
        o->AddBox(rect, color);
    }
}

}  // namespace engine
