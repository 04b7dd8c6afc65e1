#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Prefab.h"

namespace Korvex {

// What an impact on one surface makes: a mark (one template, picked at random) and a sound
// (one clip, picked at random). `SurfaceName` is compared exactly with the name of the struck
// collider's physics material.
struct WeaponHitParams {
    std::string SurfaceName;
    std::vector<std::shared_ptr<engine::Prefab>> HitDecal;
    std::vector<std::shared_ptr<engine::AudioClip>> HitSound;
};

}  // namespace Korvex
