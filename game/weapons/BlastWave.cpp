#include "game/weapons/BlastWave.h"

#include "engine/core/GameObject.h"
#include "engine/math/Geometry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/IHealth.h"

namespace Korvex {

namespace {

constexpr float kUpwardsModifier = 3.0f;
// Corners are drawn this far towards the centre of the bounds, so a line to a corner of
// something standing on the ground runs above the ground rather than along it.
constexpr float kCornerInset = 0.9f;
constexpr float kShortestLine = 1e-4f;

// Whether `collider` is part of `thing`: on its object or moved by its body.
bool PartOf(const engine::Collider& collider, const engine::GameObject& thing) {
    if (&collider.GetGameObject() == &thing) {
        return true;
    }
    const engine::Rigidbody* body = collider.AttachedRigidbody();
    return body && &body->GetGameObject() == &thing;
}

bool SameThing(const engine::Collider& a, const engine::Collider& b) {
    if (&a.GetGameObject() == &b.GetGameObject()) {
        return true;
    }
    const engine::Rigidbody* body = a.AttachedRigidbody();
    return body && body == b.AttachedRigidbody();
}

bool LineIsOpen(engine::Vector3 from, engine::Vector3 to, const engine::Collider& target,
                const engine::GameObject* source) {
    const engine::Vector3 line = to - from;
    const float length = line.Magnitude();
    if (length < kShortestLine) {
        return true;
    }
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
             from, line / length, length, engine::Physics::kDefaultRaycastLayers,
             engine::QueryTriggerInteraction::Ignore)) {
        const engine::Collider* other = hit.collider.Get();
        if (other && !SameThing(*other, target) && !(source && PartOf(*other, *source))) {
            return false;
        }
    }
    return true;
}

// Partial cover does not shield: one open line to the centre or a corner of the bounds is
// enough.
bool Exposed(const engine::Collider& target, engine::Vector3 center,
             const engine::GameObject* source) {
    const engine::Bounds bounds = target.GetBounds();
    if (LineIsOpen(center, bounds.center, target, source)) {
        return true;
    }
    const engine::Vector3 e = bounds.extents * kCornerInset;
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vector3 offset{(corner & 1) ? e.x : -e.x, (corner & 2) ? e.y : -e.y,
                                     (corner & 4) ? e.z : -e.z};
        if (LineIsOpen(center, bounds.center + offset, target, source)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void BlastWave(const std::vector<engine::Collider*>& found, engine::Vector3 center, float radius,
               float power, int32_t damage, const engine::GameObject* source) {
    for (engine::Collider* collider : found) {
        engine::GameObject& owner = collider->GetGameObject();
        // Nothing to hurt or push: no need to look for cover.
        if (!owner.GetComponent<IHealth>() && !owner.GetComponent<engine::Rigidbody>()) {
            continue;
        }
        if (!Exposed(*collider, center, source)) {
            continue;
        }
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
