#pragma once

namespace engine {

class TypeRegistry;

// Registers AudioSource, the "AudioClip" and "SoundRecipe" kinds and the ".wav" file reader.
// Safe to call more than once.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace engine
