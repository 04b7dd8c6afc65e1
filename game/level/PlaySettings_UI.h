#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// The play settings window, opened from the home screen's settings window and from the pause
// window of a level: look speed for touch and for the mouse, inverted look, field of view, the
// hand the on-screen controls are laid out for and the buzz on a hit. Every button stores its
// choice at once (PlaySettings), so a level behind the window plays with it on resume; the
// captions show what is stored. Sits on the window's own object.
class PlaySettings_UI final : public engine::Component {
public:
    // The values and switch captions ("100%", "60°", "INVERT LOOK: OFF", ...).
    engine::Ref<engine::Text> TouchLook_value;
    engine::Ref<engine::Text> MouseLook_value;
    engine::Ref<engine::Text> FieldOfView_value;
    engine::Ref<engine::Text> InvertLook_label;
    engine::Ref<engine::Text> HitBuzz_label;
    engine::Ref<engine::Text> Layout_label;
    // The back key (Escape, a controller's B) closes the window; off where the scene's own
    // back handling closes it.
    bool closeOnBack = true;

    void Update() override;

    void Open();
    void Close();
    // Look speeds step through 25 % to 300 %, the field of view by 5 degrees from 50 to 100.
    void touch_look_down();
    void touch_look_up();
    void mouse_look_down();
    void mouse_look_up();
    void fov_down();
    void fov_up();
    void invert_look();
    void hit_buzz();
    void left_handed();
    // Every play setting back to the shipped one.
    void reset();

    static void Register(engine::TypeRegistry& registry);

private:
    void ShowChoices();
};

}  // namespace range
