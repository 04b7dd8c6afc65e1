#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace range {

// The home screen: play, leaderboard, achievements, the settings window with its three volume
// sliders, its two drawing choices for weak phones (shadows on or off, the render scale) and
// the colour cues, privacy, rating and sharing; the settings window opens the controls window
// and the play settings window. The back key closes the play settings window, else the settings
// window, else quits (the controls window keeps it while shown). The music
// slider is saved every frame, the other two only by OK and reset; a drawing choice is stored
// and shown at once by its button.
class Home_UI final : public engine::Component {
public:
    engine::Ref<engine::GameObject> setting_pop;
    // The controls window opened from the settings; while it is shown the back key is its own.
    engine::Ref<engine::GameObject> controls_pop;
    // The play settings window, opened from the settings window; the back key closes it first.
    // May be empty.
    engine::Ref<engine::GameObject> play_pop;
    engine::Ref<engine::Slider> Slider_UI;
    engine::Ref<engine::Slider> Slider_BG;
    engine::Ref<engine::Slider> Slider_SE;
    // The captions of the drawing buttons ("SHADOWS: ON", "RENDER SCALE: 100%").
    engine::Ref<engine::Text> Shadows_label;
    engine::Ref<engine::Text> RenderScale_label;
    // The caption of the colour-cue button ("COLOUR CUES: OFF").
    engine::Ref<engine::Text> ColourCues_label;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void play_game();
    void Leaderboard();
    void Achivements();
    void Setting();
    void setting_ok();
    void setting_reset();
    // Shadows on, then off, then on again.
    void setting_shadows();
    // The render scale's next step down (100 %, 85 %, 70 %, 50 %), then back to 100 %.
    void setting_render_scale();
    // Shapes and patterns beside colours on, then off.
    void setting_colour_cues();
    void Privacy();
    void Rate();
    void Share();

    static void Register(engine::TypeRegistry& registry);

private:
    void ShowDrawingChoices();
};

}  // namespace range
