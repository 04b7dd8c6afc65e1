#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/weapons/WeaponTypes.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// The ammunition of one weapon: cartridges in the magazine, spare cartridges (counted in
// cartridges, not magazines), and a timed reload that moves spare cartridges into the magazine
// when its wait ends. Separate from the level's bullet budget.
class WeaponReloadSystem : public engine::Component {
public:
    ReloadType W_ReloadType() const { return reloadType; }
    void W_ReloadType(ReloadType value) { reloadType = value; }
    int32_t BulletCount() const { return bulletCount; }
    // Capped at the magazine's capacity; no lower bound.
    void BulletCount(int32_t value) { bulletCount = std::min(value, maxBulletCount); }
    int32_t ClipCount() const { return clipCount; }
    // Capped at the reserve's capacity.
    void ClipCount(int32_t value) { clipCount = std::min(value, maxClipCount); }
    int32_t MaxBulletCount() const { return maxBulletCount; }
    void MaxBulletCount(int32_t value) { maxBulletCount = value; }
    int32_t MaxClipCount() const { return maxClipCount; }
    void MaxClipCount(int32_t value) { maxClipCount = value; }
    bool IsReloading() const { return isReloading; }
    bool BulletsIsEmpty() const { return bulletCount <= 0; }
    bool ClipsIsEmpty() const { return clipCount <= 0; }

    // Moves spare cartridges into the magazine at once (the fields directly, not the capping
    // properties).
    virtual void ReCalculateAmmo();
    // startTime + (maxBulletCount - bulletCount) × iterationTime.
    virtual float CalculateMaxTime(float bulletCount, float maxBulletCount, float startTime,
                                   float iterationTime);
    // Waits `time` seconds, then ReCalculateAmmo and the reload is over.
    engine::Routine Reload(float time);
    // Starts a reload when there are spare cartridges and room in the magazine (the reload
    // button, and the fire press on an empty magazine); true when one started.
    bool StartReload();

    void Update() override;
    // Putting the weapon away (a switch or a drop) stops its reload routine: the reload is
    // cancelled, so the weapon fires again when taken up.
    void OnDisable() override;

    static void Register(engine::TypeRegistry& registry);

protected:
    virtual void DefaultReload();
    virtual void SequentialReload();
    void IsReloading(bool value) { isReloading = value; }

private:
    ReloadType reloadType = ReloadType::Default;
    int32_t bulletCount = 0;
    int32_t clipCount = 0;
    int32_t maxBulletCount = 0;
    int32_t maxClipCount = 0;
    float reloadTime = 0.0f;       // seconds, magazine not empty
    float emptyReloadTime = 0.0f;  // seconds, magazine empty
    float startTime = 0.0f;        // seconds, fixed part of a sequential reload
    float iterationTime = 0.0f;    // seconds per missing cartridge
    bool isReloading = false;
};

}  // namespace Korvex
