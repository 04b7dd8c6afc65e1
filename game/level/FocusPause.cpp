#include "game/level/FocusPause.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/SoundManage.h"
#include "game/level/Ui_Man.h"

namespace range {

void FocusPause::Update() {
    const bool focused = engine::Application::IsFocused();
    if (focused == m_focused) {
        return;
    }
    m_focused = focused;
    if (!focused) {
        if (Ui_Man* level = engine::FindObjectOfType<Ui_Man>()) {
            level->level_pause();
        }
        for (engine::AudioSource* source : engine::FindObjectsOfType<engine::AudioSource>()) {
            if (source->IsPlaying()) {
                source->Pause();
                m_paused.emplace_back(source);
            }
        }
        return;
    }
    // The countdown's clock tick is left held: the level is paused now, and the countdown
    // starts the tick again on resume only if its warning still runs.
    SoundManage* sound = SoundManage::instance.Get();
    const engine::AudioSource* tick = sound ? sound->clock_a.Get() : nullptr;
    for (auto& source : m_paused) {
        if (source && source.Get() != tick) {
            source->UnPause();
        }
    }
    m_paused.clear();
}

void FocusPause::Register(engine::TypeRegistry& registry) {
    registry.Component<FocusPause>("FocusPause");
}

}  // namespace range
