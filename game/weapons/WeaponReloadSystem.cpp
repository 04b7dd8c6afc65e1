/*
 * Runs a weapon's reload as a timed routine. A button press or a direct call to StartReload passes
 * the same checks, the reload type decides the length of the wait, and the cartridges move only
 * when the wait ends. The reloading flag spans that wait and is cleared by the routine or by
 * disabling the component.
 */
#include "game/weapons/WeaponReloadSystem.h"

#include "engine/core/TypeRegistry.h"
#include "game/input/UInput.h"

namespace Korvex {

void WeaponReloadSystem::Update() {
    if (UInput::GetButtonDown("Reload")) {
        StartReload();
    }
}

bool WeaponReloadSystem::StartReload() {
    if (clipCount <= 0 || bulletCount >= maxBulletCount) {
        return false;
    }
    // A press during a reload starts a second timed reload beside the first.
    isReloading = true;
    switch (reloadType) {
        case ReloadType::Default:
            DefaultReload();
            break;
        case ReloadType::Sequential:
            SequentialReload();
            break;
    }
    return true;
}

void WeaponReloadSystem::OnDisable() {
    // Hiding the object stops the routine by itself; disabling this component alone must too.
    StopAllCoroutines();
    // A stopped routine never reaches its own clearing of the flag. Left true, it would keep
    // WeaponSight from raising the sight.
    isReloading = false;
}

void WeaponReloadSystem::DefaultReload() {
    StartCoroutine(Reload(bulletCount <= 0 ? emptyReloadTime : reloadTime));
}

void WeaponReloadSystem::SequentialReload() {
    StartCoroutine(
        Reload(CalculateMaxTime(static_cast<float>(bulletCount), static_cast<float>(maxBulletCount),
                                startTime, iterationTime)));
}

float WeaponReloadSystem::CalculateMaxTime(float bullets, float maxBullets, float start,
                                           float iteration) {
    // With 3 of 8 cartridges, a start of 0.5 s and 0.4 s per cartridge, the wait is 0.5 + 5 × 0.4
    // = 2.5 s.
    return start + (maxBullets - bullets) * iteration;
}

engine::Routine WeaponReloadSystem::Reload(float time) {
    co_await engine::WaitForSeconds{time};
    // The counts are read after the wait, so a reload cancelled before this point moves nothing.
    ReCalculateAmmo();
    isReloading = false;
}

void WeaponReloadSystem::ReCalculateAmmo() {
    // The sum of both counts stays the same. With 10 of 30 loaded, 20 are missing: a reserve of 8
    // gives 18 and 0, a reserve of 50 gives 30 and 30.
    const int32_t missing = maxBulletCount - bulletCount;
    if (clipCount < missing) {
        bulletCount += clipCount;
        clipCount = 0;
    } else {
        bulletCount = maxBulletCount;
        clipCount -= missing;
    }
}

void WeaponReloadSystem::Register(engine::TypeRegistry& registry) {
    using R = WeaponReloadSystem;
    registry.Enum<ReloadType>(
        "ReloadType", {{"Default", ReloadType::Default}, {"Sequential", ReloadType::Sequential}});
    registry.Component<R>("WeaponReloadSystem")
        .Field("reloadType", &R::reloadType)
        .Field("bulletCount", &R::bulletCount)
        .Field("clipCount", &R::clipCount)
        .Field("maxBulletCount", &R::maxBulletCount)
        .Field("maxClipCount", &R::maxClipCount)
        .Field("reloadTime", &R::reloadTime)
        .Field("emptyReloadTime", &R::emptyReloadTime)
        .Field("startTime", &R::startTime)
        .Field("iterationTime", &R::iterationTime);
}

}  // namespace Korvex
