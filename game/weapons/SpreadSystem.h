#pragma once

#include <vector>

#include "game/weapons/BulletSpreadParam.h"

namespace engine {
class Transform;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

class WeaponAnimationSystem;

// Spread settings of one weapon, owned by its WeaponAttackSystem: before each shot the muzzle
// is tilted by a random angle from the range of the weapon's current animation state. The
// camera-kick settings are carried for derived systems; this one applies none of them.
class SpreadSystem {
public:
    virtual ~SpreadSystem() = default;

    float AmplitudeX() const { return amplitudeX; }
    void AmplitudeX(float value) { amplitudeX = value; }
    float AmplitudeZmin() const { return amplitudeZmin; }
    void AmplitudeZmin(float value) { amplitudeZmin = value; }
    float AmplitudeZmax() const { return amplitudeZmax; }
    void AmplitudeZmax(float value) { amplitudeZmax = value; }
    float Force() const { return force; }
    void Force(float value) { force = value; }
    bool LockCamera() const { return lockCamera; }
    void LockCamera(bool value) { lockCamera = value; }
    float Speed() const { return speed; }
    void Speed(float value) { speed = value; }
    const std::vector<BulletSpreadParam>& BulletSpreadParams() const { return bulletSpreadParams; }
    void BulletSpreadParams(const std::vector<BulletSpreadParam>& value) {
        bulletSpreadParams = value;
    }

    // After the attack and its effects; a derived system may kick the camera here.
    virtual void CameraSpreadProcessing() {}
    // Every entry of the active state sets the muzzle's local rotation to Euler (x, y, 0) with x
    // in [minX, maxX] and y in [minY, maxY]; with no matching entry the muzzle keeps its tilt.
    virtual void BulletSpreadProcessing(engine::Transform& attackPoint,
                                        const WeaponAnimationSystem* weaponAnimation);

    static void Register(engine::TypeRegistry& registry);

private:
    float amplitudeX = 0.0f;
    float amplitudeZmin = 0.0f;
    float amplitudeZmax = 0.0f;
    float force = 0.0f;
    bool lockCamera = false;
    float speed = 0.0f;
    std::vector<BulletSpreadParam> bulletSpreadParams;
};

}  // namespace Korvex
