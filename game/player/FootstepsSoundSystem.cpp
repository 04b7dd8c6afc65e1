/*
 * Turns the ground below a player, or a surface name, into a one-shot sound. The ground overload
 * casts a ray down, reads the material name of the collider it hits and forwards to the name
 * overload, which does the matching and playing. Nothing is kept between calls, so the timing of
 * steps is up to the caller.
 */
#include "game/player/FootstepsSoundSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace Korvex {

void FootstepsSoundSystem::Play(const std::vector<FootstepSurface>& surfaceList,
                                const engine::GameObject& player,
                                engine::AudioSource& audioSource) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(player.GetTransform().Position(), engine::Vector3::Down(), hit)) {
        return;
    }
    const engine::Collider* collider = hit.collider.Get();
    const auto& material = collider ? collider->SharedMaterial() : nullptr;
    // A missing material is passed on as an empty name, which the other overload maps to
    // kNotDefined.
    Play(surfaceList, material ? material->Name() : std::string(), audioSource);
}

void FootstepsSoundSystem::Play(const std::vector<FootstepSurface>& climbSurfaceList,
                                const std::string& surfaceName, engine::AudioSource& audioSource) {
    const std::string& name = surfaceName.empty() ? kNotDefined : surfaceName;
    for (const FootstepSurface& surface : climbSurfaceList) {
        // Entries without clips are skipped before the draw, since there would be no index to
        // pick. The loop does not stop at a match, so two entries with the same name sound
        // together.
        if (surface.SurfaceName != name || surface.FootStepsSound.empty()) {
            continue;
        }
        // The upper bound is exclusive: three clips give index 0, 1 or 2.
        const int index = engine::Random::Range(0, static_cast<int>(surface.FootStepsSound.size()));
        audioSource.PlayOneShot(surface.FootStepsSound[static_cast<size_t>(index)]);
    }
}

void FootstepsSoundSystem::Register(engine::TypeRegistry& registry) {
    registry.Record<FootstepSurface>("FootstepSurface")
        .Field("SurfaceName", &FootstepSurface::SurfaceName)
        .Field("FootStepsSound", &FootstepSurface::FootStepsSound);
}

}  // namespace Korvex
