/*
 * Turns the buttons of the settings window into changes of PlaySettings. The button handlers share
 * one order: read the current value, store the changed one, refresh the captions through
 * ShowChoices, then play the tap sound. The window holds no copy of the settings, so the captions
 * come from a fresh read and show what was kept after clamping.
 */
#include "game/level/PlaySettings_UI.h"

#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Input.h"
#include "game/level/PlaySettings.h"
#include "game/level/SoundManage.h"

namespace range {

namespace {

// The look speed's steps, slowest first.
constexpr float kLookSteps[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 2.5f, 3.0f};
// Applied to the value as stored, so 62 goes to 67 and not to the next multiple of 5.
constexpr float kFieldOfViewStep = 5.0f;

// Uses the static instance, else searches for one; with no SoundManage at all the tap is silent.
void Tap() {
    SoundManage* sound = SoundManage::instance ? SoundManage::instance.Get()
                                               : engine::FindObjectOfType<SoundManage>();
    if (sound) {
        sound->onButtonTap();
    }
}

// The next step above (`up`) or below `now`, staying at the end of the steps.
float Step(float now, bool up) {
    // Tolerance for a value slightly off a step: 0.999 counts as 1.0, so going up gives 1.25 and
    // not 1.0 again.
    constexpr float kSame = 0.01f;
    if (up) {
        // A value between two steps moves to its neighbour: 1.1 goes up to 1.25, and down to 1.0
        // in the loop below.
        for (const float s : kLookSteps) {
            if (s > now + kSame) {
                return s;
            }
        }
        // Reached when no step is higher, so a press at 3.0 stays at 3.0.
        return kLookSteps[std::size(kLookSteps) - 1];
    }
    // Runs from the fastest step down, so the first match is the nearest lower one: from 2.0 it
    // passes 3.0, 2.5 and 2.0 and returns 1.5.
    for (auto it = std::rbegin(kLookSteps); it != std::rend(kLookSteps); ++it) {
        if (*it < now - kSame) {
            return *it;
        }
    }
    return kLookSteps[0];
}

// A caption that is not assigned is skipped, so a window may leave some out.
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) {
        text->SetText(value);
    }
}

std::string Percent(float factor) {
    // Rounded, because a cast alone would cut a product that lands just below a whole number and
    // show one percent too little.
    return engine::Format("{0}%", static_cast<int>(std::lround(factor * 100.0f)));
}

}  // namespace

void PlaySettings_UI::Update() {
    if (closeOnBack && (engine::Input::GetKeyDown(engine::KeyCode::Escape) ||
                        engine::Input::GetKeyDown(engine::KeyCode::JoystickButton1))) {
        Close();
    }
}

void PlaySettings_UI::Open() {
    // Before the window is shown, so that it appears with the current values, even if they changed
    // while it was closed.
    ShowChoices();
    GetGameObject().SetActive(true);
    Tap();
}

void PlaySettings_UI::Close() {
    GetGameObject().SetActive(false);
    Tap();
}

// Reads the settings back instead of taking values from the handlers. It has to run after the
// store is changed, or the captions show the old choice.
void PlaySettings_UI::ShowChoices() {
    SetText(TouchLook_value, Percent(PlaySettings::TouchLookSpeed()));
    SetText(MouseLook_value, Percent(PlaySettings::MouseLookSpeed()));
    // Rounded for display only: a stored 62.4 reads 62° and keeps its fraction.
    SetText(FieldOfView_value,
            engine::Format("{0}°", static_cast<int>(std::lround(PlaySettings::FieldOfView()))));
    SetText(InvertLook_label, PlaySettings::InvertLook() ? "INVERT LOOK: ON" : "INVERT LOOK: OFF");
    SetText(HitBuzz_label, PlaySettings::HitBuzz() ? "BUZZ ON HIT: ON" : "BUZZ ON HIT: OFF");
    SetText(Layout_label,
            PlaySettings::LeftHanded() ? "LAYOUT: LEFT-HANDED" : "LAYOUT: RIGHT-HANDED");
}

void PlaySettings_UI::touch_look_down() {
    // The steps end at 0.25 and 3.0, the same limits PlaySettings clamps to, so the chosen step is
    // stored unchanged.
    PlaySettings::SetTouchLookSpeed(Step(PlaySettings::TouchLookSpeed(), false));
    ShowChoices();
    Tap();
}

void PlaySettings_UI::touch_look_up() {
    PlaySettings::SetTouchLookSpeed(Step(PlaySettings::TouchLookSpeed(), true));
    ShowChoices();
    Tap();
}

void PlaySettings_UI::mouse_look_down() {
    PlaySettings::SetMouseLookSpeed(Step(PlaySettings::MouseLookSpeed(), false));
    ShowChoices();
    Tap();
}

void PlaySettings_UI::mouse_look_up() {
    PlaySettings::SetMouseLookSpeed(Step(PlaySettings::MouseLookSpeed(), true));
    ShowChoices();
    Tap();
}

void PlaySettings_UI::fov_down() {
    // The setter supplies the lower limit: at 50 this asks for 45 and 50 is stored.
    PlaySettings::SetFieldOfView(PlaySettings::FieldOfView() - kFieldOfViewStep);
    ShowChoices();
    Tap();
}

void PlaySettings_UI::fov_up() {
    // The setter supplies the upper limit: from 98 this asks for 103 and 100 is stored.
    PlaySettings::SetFieldOfView(PlaySettings::FieldOfView() + kFieldOfViewStep);
    ShowChoices();
    Tap();
}

void PlaySettings_UI::invert_look() {
    PlaySettings::SetInvertLook(!PlaySettings::InvertLook());
    ShowChoices();
    Tap();
}

void PlaySettings_UI::hit_buzz() {
    // With nothing stored the buzz counts as on, so the first press stores off.
    PlaySettings::SetHitBuzz(!PlaySettings::HitBuzz());
    ShowChoices();
    Tap();
}

void PlaySettings_UI::left_handed() {
    PlaySettings::SetLeftHanded(!PlaySettings::LeftHanded());
    ShowChoices();
    Tap();
}

void PlaySettings_UI::reset() {
    // The keys are gone after this, so ShowChoices reads the defaults: 100%, 60° and the buzz on.
    PlaySettings::Reset();
    ShowChoices();
    Tap();
}

void PlaySettings_UI::Register(engine::TypeRegistry& registry) {
    // The names are plain strings, so renaming a member does not change the name it is registered
    // under.
    registry.Component<PlaySettings_UI>("PlaySettings_UI")
        .Field("TouchLook_value", &PlaySettings_UI::TouchLook_value)
        .Field("MouseLook_value", &PlaySettings_UI::MouseLook_value)
        .Field("FieldOfView_value", &PlaySettings_UI::FieldOfView_value)
        .Field("InvertLook_label", &PlaySettings_UI::InvertLook_label)
        .Field("HitBuzz_label", &PlaySettings_UI::HitBuzz_label)
        .Field("Layout_label", &PlaySettings_UI::Layout_label)
        .Field("closeOnBack", &PlaySettings_UI::closeOnBack)
        .Operation("Open", &PlaySettings_UI::Open)
        .Operation("Close", &PlaySettings_UI::Close)
        .Operation("touch_look_down", &PlaySettings_UI::touch_look_down)
        .Operation("touch_look_up", &PlaySettings_UI::touch_look_up)
        .Operation("mouse_look_down", &PlaySettings_UI::mouse_look_down)
        .Operation("mouse_look_up", &PlaySettings_UI::mouse_look_up)
        .Operation("fov_down", &PlaySettings_UI::fov_down)
        .Operation("fov_up", &PlaySettings_UI::fov_up)
        .Operation("invert_look", &PlaySettings_UI::invert_look)
        .Operation("hit_buzz", &PlaySettings_UI::hit_buzz)
        .Operation("left_handed", &PlaySettings_UI::left_handed)
        .Operation("reset", &PlaySettings_UI::reset);
}

}  // namespace range
