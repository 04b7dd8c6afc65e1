#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Plays the music (only in the level scene) and the short sounds of the game at the volumes
// stored by the settings window. One instance lives for the whole process; a copy brought by a
// later scene removes itself. Interface sounds that arrive while the interface source is busy
// play on a temporary child source that lives as long as its clip.
class SoundManage final : public engine::Component {
public:
    static bool isSound;
    static bool isMusic;
    static engine::Ref<SoundManage> instance;

    engine::AssetRef<engine::AudioClip> musicClip;
    engine::AssetRef<engine::AudioClip> buttonClip;
    engine::AssetRef<engine::AudioClip> button_lock;
    engine::AssetRef<engine::AudioClip> Bottle_creak;
    engine::AssetRef<engine::AudioClip> Steel_creak;
    engine::AssetRef<engine::AudioClip> Wood_creak;
    engine::AssetRef<engine::AudioClip> failClip;
    engine::AssetRef<engine::AudioClip> clearClip;
    engine::AssetRef<engine::AudioClip> Countinus_Clip;
    engine::AssetRef<engine::AudioClip> Clock_Clip;
    engine::AssetRef<engine::AudioClip> noIntrntClip;
    engine::Ref<engine::AudioSource> UISource;
    engine::Ref<engine::AudioSource> musicASource;
    engine::Ref<engine::AudioSource> S_Source;
    // Authored; the countdown pauses and starts it directly.
    engine::Ref<engine::AudioSource> clock_a;

    void Awake() override;
    void Start() override;

    void onButtonTap();
    void onButton_lock();
    void onFail();
    void onCountinues();
    void onClear();
    void onNoIntrnt();
    void On_bottle_break();
    void On_Steel_break();
    void On_wood_break();
    void onClock();
    void play_m();
    void manageMusic();

    static void Register(engine::TypeRegistry& registry);

private:
    void PlayShort(const engine::AssetRef<engine::AudioClip>& clip, const char* volumeKey,
                   engine::Ref<engine::AudioSource>& own);
};

}  // namespace range
