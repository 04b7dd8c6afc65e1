/*
 * Runs a grenade's fuse as a coroutine begun in Start, then sets off the blast wherever the object
 * is by that time. Explosion gathers the colliders in range, spawns the effect, passes the
 * colliders to BlastWave and finally destroys its own object.
 */
#include "game/weapons/Grenade.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/weapons/BlastWave.h"

namespace Korvex {

void Grenade::Start() {
    StartCoroutine(Explosion(time));
}

engine::Routine Grenade::Explosion(float fuse) {
    co_await engine::WaitForSeconds{fuse};
    const engine::Vector3 center = GetTransform().Position();
    // Queried before the effect is spawned, so a collider on the effect is not among those hit.
    const std::vector<engine::Collider*> found = engine::Physics::OverlapSphere(center, radius);
    if (effect) {
        if (engine::GameObject* blast =
                engine::Instantiate(effect, center, engine::Quaternion::Identity())) {
            if (auto* particles = blast->GetComponent<engine::ParticleSystem>()) {
                particles->Play();
            }
        }
    }
    BlastWave(found, center, radius, power, damage, &GetGameObject());
    // Comes last because BlastWave takes this object as its source.
    engine::Destroy(GetGameObject());
}

void Grenade::Register(engine::TypeRegistry& registry) {
    registry.Component<Grenade>("Grenade")
        .Field("radius", &Grenade::radius)
        .Field("power", &Grenade::power)
        .Field("damage", &Grenade::damage)
        .Field("effect", &Grenade::effect)
        .Field("time", &Grenade::time);
}

}  // namespace Korvex
