/*
 * Looks up the object's audio source at start and hands each requested clip to it; with no source,
 * PlaySound returns without doing anything.
 */
#include "game/util/AudioHandler.h"

#include "engine/core/TypeRegistry.h"

namespace Korvex {

void AudioHandler::Start() {
    audioSource = GetComponent<engine::AudioSource>();
}

void AudioHandler::PlaySound(std::shared_ptr<engine::AudioClip> clip) {
    if (!audioSource) {
        return;
    }
    audioSource->SetClip(std::move(clip));
    audioSource->Play();
}

void AudioHandler::Register(engine::TypeRegistry& registry) {
    registry.Component<AudioHandler>("AudioHandler");
}

}  // namespace Korvex
