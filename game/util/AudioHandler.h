#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Plays a clip on the audio source of its own object, from the start, cutting off what that
// source was playing. Animation events and other scene events call PlaySound.
class AudioHandler : public engine::Component {
public:
    // Taken from the same object at start.
    engine::Ref<engine::AudioSource> audioSource;

    void Start() override;
    virtual void PlaySound(std::shared_ptr<engine::AudioClip> clip);

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace Korvex
