#include "game/weapons/BlastWave.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/IHealth.h"

namespace Korvex {

namespace {

constexpr float kUpwardsModifier = 3.0f;

}  // namespace

void BlastWave(const std::vector<engine::Collider*>& found, engine::Vector3 center, float radius,
               float power, int32_t damage) {
    for (engine::Collider* collider : found) {
        engine::GameObject& owner = collider->GetGameObject();
        if (auto* health = owner.GetComponent<IHealth>()) {
            health->TakeDamage(damage);
        }
        if (auto* body = owner.GetComponent<engine::Rigidbody>()) {
            body->AddExplosionForce(power, center, radius, kUpwardsModifier,
                                    engine::ForceMode::Force);
        }
    }
}

}  // namespace Korvex
