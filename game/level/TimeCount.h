#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace engine {
class Animation;
class AudioSource;
class TypeRegistry;
}  // namespace engine

namespace range {

class Ui_Man;

// The level's countdown, advanced once per physics step while no window blocks the level,
// the elapsed-time label, and the ticking-clock warning of the last ten seconds.
class TimeCount final : public engine::Component {
public:
    engine::Ref<engine::Text> Countdown_Text;
    // Seconds left; firing needs more than 0.5.
    float timer = 0.0f;
    // Elapsed-time label.
    engine::Ref<engine::Text> temp;
    float time_temp = 0.0f;
    // Unblocked warning steps since the last reset; the clock sound is set up on the first.
    int32_t cc = 0;
    // Zero when the clock source must be started on the next unblocked warning step.
    int32_t pp = 0;

    void Start() override;
    void FixedUpdate() override;
    // The clock source outlives the level scene, so a countdown that goes takes its tick along.
    void OnDisable() override;

    // "mm:ss", whole minutes and whole seconds, at least two digits each.
    static std::string Format(float seconds);

    static void Register(engine::TypeRegistry& registry);

private:
    void SwitchClockPulse(bool on);
    // Silences the tick for good (not held for a resume) once the warning is over.
    void StopTick();

    // Looked up once: the countdown runs every physics step.
    engine::Ref<Ui_Man> m_man;
    engine::Ref<engine::Animation> m_pulse;
    // The looping clock source this countdown has started, playing or held; empty when silent.
    engine::Ref<engine::AudioSource> m_tick;
};

}  // namespace range
