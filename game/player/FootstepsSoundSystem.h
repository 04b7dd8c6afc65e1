#pragma once

#include <string>
#include <vector>

#include "game/player/FootstepSurface.h"

namespace engine {
class AudioSource;
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// Picks footstep and climbing sounds by surface name from a list of FootstepSurface entries:
// every entry named like the surface plays one of its clips, chosen at random, as a one-shot.
class FootstepsSoundSystem {
public:
    inline static const std::string kNotDefined = "Not Defined";

    // By the ground straight below `player`: nothing plays over empty space; a collider without
    // a surface material counts as "Not Defined".
    static void Play(const std::vector<FootstepSurface>& surfaceList,
                     const engine::GameObject& player, engine::AudioSource& audioSource);
    // By a known surface name; an empty name counts as "Not Defined".
    static void Play(const std::vector<FootstepSurface>& climbSurfaceList,
                     const std::string& surfaceName, engine::AudioSource& audioSource);

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace Korvex
