/*
 * Owns the game's audio sources and plays music and short sounds through them. Awake fills in the
 * sources that were not assigned, and Start then makes the manager the shared instance, keeps it
 * across scenes and applies the music switch. The named sound methods choose a clip, a volume key
 * and a source and leave the rest to PlayShort, while the clock has a source of its own. Music is
 * started and paused by play_m according to the active scene and silenced by manageMusic.
 */
#include "game/level/SoundManage.h"

#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/level/StoredKeys.h"

namespace range {

using engine::AudioSource;

// Read at the start of each short sound and of the clock, so switching it off stops new sounds but
// not one already playing.
bool SoundManage::isSound = true;
// Takes effect only when manageMusic runs, so whoever changes it has to call that afterwards.
bool SoundManage::isMusic = true;
// Set in Start, not in Awake, so it is still empty while the first manager wakes.
engine::Ref<SoundManage> SoundManage::instance;

namespace {

constexpr int kLevelSceneIndex = 1;

AudioSource* AddChildSource(engine::Component& owner, const char* name) {
    engine::GameObject* child = engine::GameObject::Create(name);
    child->GetTransform().SetParent(&owner.GetTransform(), false);
    return child->AddComponent<AudioSource>();
}

}  // namespace

void SoundManage::Awake() {
    if (instance && instance.Get() != this) {
        engine::Destroy(GetGameObject());
    }
    // Sources assigned beforehand are kept as they are; the loop and playOnAwake settings here
    // apply just to those created now. UISource and the music each get a child object, S_Source
    // sits on the manager itself.
    if (!UISource) {
        AudioSource* source = AddChildSource(*this, "UISource");
        source->loop = false;
        source->playOnAwake = false;
        UISource = source;
    }
    if (!S_Source) {
        AudioSource* source = GetGameObject().AddComponent<AudioSource>();
        source->loop = false;
        source->playOnAwake = false;
        S_Source = source;
    }
    if (!musicASource) {
        AudioSource* source = AddChildSource(*this, "Music");
        source->playOnAwake = true;
        source->loop = true;
        source->SetClip(musicClip);
        musicASource = source;
    }
}

void SoundManage::Start() {
    // Only the surviving manager takes over; a copy on its way out keeps the first one in place.
    if (GetGameObject().IsDestroyPending()) {
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(GetGameObject());
    // Needed here because the music source may have been created or assigned with a volume that
    // does not match isMusic.
    manageMusic();
}

void SoundManage::manageMusic() {
    if (musicASource) {
        // Music is muted through its volume and not stopped, so switching it back on does not
        // start it from the beginning. The level is either 1 or 0; no stored volume is read here.
        musicASource->volume = isMusic ? 1.0f : 0.0f;
    }
}

// Works on the shared instance's music whichever manager it is called on, so a call that reaches a
// copy still controls the music that survives.
void SoundManage::play_m() {
    // Before the first manager's start step (both starting in one frame) this one stands in.
    SoundManage* live = instance ? instance.Get() : this;
    AudioSource* music = live->musicASource.Get();
    if (!music) {
        return;
    }
    if (engine::SceneManager::GetActiveScene().buildIndex == kLevelSceneIndex) {
        // A source already playing keeps its place, so a retry does not restart the music.
        if (!music->IsPlaying()) {
            music->Play();
        }
    } else {
        music->Pause();
    }
}

// Shared path of the short sounds: does nothing when sound is off or the clip is unset, otherwise
// plays the clip on `own`, or on a temporary source while UISource is playing.
void SoundManage::PlayShort(const engine::AssetRef<engine::AudioClip>& clip, const char* volumeKey,
                            engine::Ref<AudioSource>& own) {
    if (!isSound || !clip) {
        return;
    }
    // Read from the store on each call, so a changed volume applies from the next sound on without
    // any notice to this class.
    const float volume = engine::Prefs::GetFloat(volumeKey, StoredKeys::kVolumeDefault);
    // Setting a new clip on UISource now would replace the sound in progress, so this one gets a
    // source to itself and both are heard.
    if (UISource && UISource->IsPlaying()) {
        AudioSource* temp = AddChildSource(*this, "OneShotAudio");
        temp->loop = false;
        temp->playOnAwake = false;
        temp->volume = volume;
        temp->SetClip(clip);
        temp->Play();
        // The world's own call keeps the clip's length in double precision, so the source goes
        // on the very frame its clip ends.
        engine::Runtime::Current().GetWorld().Destroy(&temp->GetGameObject(),
                                                      clip->LengthSeconds());
        return;
    }
    if (!own) {
        return;
    }
    own->volume = volume;
    own->SetClip(clip);
    own->Play();
}

// The interface sounds share one volume key and one source; a second tap during the first goes to
// a temporary source.
void SoundManage::onButtonTap() {
    PlayShort(buttonClip, StoredKeys::kUISource, UISource);
}
void SoundManage::onButton_lock() {
    PlayShort(button_lock, StoredKeys::kUISource, UISource);
}
void SoundManage::onFail() {
    PlayShort(failClip, StoredKeys::kUISource, UISource);
}
void SoundManage::onCountinues() {
    PlayShort(Countinus_Clip, StoredKeys::kUISource, UISource);
}
void SoundManage::onClear() {
    PlayShort(clearClip, StoredKeys::kUISource, UISource);
}
void SoundManage::onNoIntrnt() {
    PlayShort(noIntrntClip, StoredKeys::kUISource, UISource);
}
// The breaking sounds follow the effects volume instead, and use S_Source when UISource is idle.
void SoundManage::On_bottle_break() {
    PlayShort(Bottle_creak, StoredKeys::kSliderSE, S_Source);
}
void SoundManage::On_Steel_break() {
    PlayShort(Steel_creak, StoredKeys::kSliderSE, S_Source);
}
void SoundManage::On_wood_break() {
    PlayShort(Wood_creak, StoredKeys::kSliderSE, S_Source);
}

// Does not go through PlayShort: the clock must stay on clock_a, the source the countdown pauses
// and starts, and never move to a temporary one. It shares the interface volume key.
void SoundManage::onClock() {
    if (!isSound) {
        return;
    }
    if (!clock_a) {
        engine::Log::Warning("SoundManage: clock_a is not set, so the clock cannot tick", this);
        return;
    }
    clock_a->volume = engine::Prefs::GetFloat(StoredKeys::kUISource, StoredKeys::kVolumeDefault);
    clock_a->SetClip(Clock_Clip);
    clock_a->Play();
}

void SoundManage::Register(engine::TypeRegistry& registry) {
    // The registered names are separate strings, so renaming a member in C++ leaves its registered
    // name unchanged until the string is edited too.
    registry.Component<SoundManage>("SoundManage")
        .Field("musicClip", &SoundManage::musicClip)
        .Field("buttonClip", &SoundManage::buttonClip)
        .Field("button_lock", &SoundManage::button_lock)
        .Field("Bottle_creak", &SoundManage::Bottle_creak)
        .Field("Steel_creak", &SoundManage::Steel_creak)
        .Field("Wood_creak", &SoundManage::Wood_creak)
        .Field("failClip", &SoundManage::failClip)
        .Field("clearClip", &SoundManage::clearClip)
        .Field("Countinus_Clip", &SoundManage::Countinus_Clip)
        .Field("Clock_Clip", &SoundManage::Clock_Clip)
        .Field("noIntrntClip", &SoundManage::noIntrntClip)
        .Field("UISource", &SoundManage::UISource)
        .Field("musicASource", &SoundManage::musicASource)
        .Field("S_Source", &SoundManage::S_Source)
        .Field("clock_a", &SoundManage::clock_a)
        .Operation("onButtonTap", &SoundManage::onButtonTap)
        .Operation("onButton_lock", &SoundManage::onButton_lock)
        .Operation("onFail", &SoundManage::onFail)
        .Operation("onCountinues", &SoundManage::onCountinues)
        .Operation("onClear", &SoundManage::onClear)
        .Operation("onNoIntrnt", &SoundManage::onNoIntrnt)
        .Operation("On_bottle_break", &SoundManage::On_bottle_break)
        .Operation("On_Steel_break", &SoundManage::On_Steel_break)
        .Operation("On_wood_break", &SoundManage::On_wood_break)
        .Operation("onClock", &SoundManage::onClock)
        .Operation("play_m", &SoundManage::play_m)
        .Operation("manageMusic", &SoundManage::manageMusic);
}

}  // namespace range
