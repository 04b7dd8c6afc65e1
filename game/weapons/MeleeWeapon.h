#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/weapons/WeaponHitParams.h"

namespace engine {
class AudioSource;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// The striking part of a melee weapon: every new contact of its collider damages the struck
// object, pushes its body backwards (against the struck object's own forward axis) and makes
// the surface's effects, whether or not a swing is under way.
class MeleeWeapon : public engine::Component {
public:
    int32_t Damage() const { return damage; }
    void Damage(int32_t value) { damage = value; }
    float Force() const { return force; }
    void Force(float value) { force = value; }
    const std::vector<WeaponHitParams>& WeaponHitSurface() const { return weaponHitSurface; }
    void WeaponHitSurface(const std::vector<WeaponHitParams>& value) { weaponHitSurface = value; }

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Register(engine::TypeRegistry& registry);

private:
    int32_t damage = 0;
    float force = 0.0f;
    std::vector<WeaponHitParams> weaponHitSurface;
    engine::Ref<engine::AudioSource> audioSource;
};

}  // namespace Korvex
