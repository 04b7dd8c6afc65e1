#pragma once

#include <memory>
#include <vector>

#include "engine/audio/SoundRecipe.h"

namespace engine {

class AudioClip;

// Renders a SoundRecipe into mono samples. Pure and deterministic: the same recipe gives the
// same samples on every run.
class SoundSynthesizer {
public:
    static std::vector<float> Render(const SoundRecipe& recipe);
    static std::shared_ptr<AudioClip> Synthesize(const SoundRecipe& recipe);
};

}  // namespace engine
