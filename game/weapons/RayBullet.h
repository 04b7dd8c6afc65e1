#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "game/weapons/WeaponHitParams.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// The ammunition of a hit-scan weapon, shared by player weapons and enemy attacks: damage per
// ray, pellets per shot and their spread (degrees, used only with more than one pellet), and the
// surface effects of its impacts.
class RayBullet final : public engine::Asset {
public:
    const std::string& Model() const { return model; }
    void Model(const std::string& value) { model = value; }
    const std::string& Caliber() const { return caliber; }
    void Caliber(const std::string& value) { caliber = value; }
    const std::string& Type() const { return type; }
    void Type(const std::string& value) { type = value; }
    int32_t Damage() const { return damage; }
    void Damage(int32_t value) { damage = value; }
    float Variance() const { return variance; }
    void Variance(float value) { variance = value; }
    int32_t Numberbullet() const { return numberbullet; }
    void Numberbullet(int32_t value) { numberbullet = value; }
    const std::vector<WeaponHitParams>& BulletHitEffects() const { return bulletHitEffects; }

    static void Register(engine::TypeRegistry& registry);

private:
    std::string model;
    std::string caliber;
    std::string type;
    int32_t damage = 0;
    float variance = 0.0f;
    int32_t numberbullet = 1;
    std::vector<WeaponHitParams> bulletHitEffects;
};

}  // namespace Korvex
