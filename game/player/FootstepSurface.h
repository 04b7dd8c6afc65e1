#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Korvex {

// Footstep (or climbing) sounds of one surface material, by the material's name.
struct FootstepSurface {
    std::string SurfaceName;
    std::vector<std::shared_ptr<engine::AudioClip>> FootStepsSound;
};

}  // namespace Korvex
