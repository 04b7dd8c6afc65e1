#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/player/FallDamage.h"
#include "game/player/KillCam.h"
#include "game/player/RegenirationSettings.h"
#include "game/weapons/IHealth.h"

namespace engine {
class CharacterController;
class Image;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

class FPController;
class RigidbodyFirstPersonController;

// The player's hit points, next to its FPController (or the other player body, a
// RigidbodyFirstPersonController). Each frame it tints the damage image by the missing health,
// regenerates after a quiet period, charges fall damage by height bands, and while dead locks
// the controller and runs the kill camera; when health is positive again the death view is
// undone once.
//
// Without either body on its object it reports the fault once at start-up and skips its
// per-frame work; damage is still taken.
class PlayerHealth : public engine::Component, public IHealth {
public:
    int32_t Health() const override { return health; }
    void Health(int32_t value) override { health = value; }
    int32_t MaxHealth() const override { return maxHealth; }
    void MaxHealth(int32_t value) override { maxHealth = value; }
    bool IsAlive() const override { return health > 0; }
    // No lower bound: health may go below 0.
    void TakeDamage(int32_t amount) override;
    virtual void HealthHandler();
    // Calls the death event's listeners.
    virtual void OnDead();
    virtual void FallDamage(bool isGrounded);

    // health / maxHealth × 100.
    float HealthPercent() const;
    Korvex::KillCam& KillCam() { return killCam; }
    void KillCam(const Korvex::KillCam& value) { killCam = value; }

    void HealthRegeneration();
    engine::Routine Regenerate(RegenirationSettings settings);
    void DamageScreenHandler();

    void Start() override;
    void Update() override;

    static void Register(engine::TypeRegistry& registry);

private:
    // Stops or frees the body's movement and look: the controller's lock, or for the
    // rigid-body player its controller switched off.
    void LockMovement(bool locked);

    int32_t health = 0;
    int32_t maxHealth = 0;
    int32_t startHealth = 0;
    std::vector<Korvex::FallDamage> fallDamages;
    engine::Event onDeadEvent;
    Korvex::KillCam killCam;
    engine::Ref<engine::Image> damageImage;
    bool useRegeniration = false;
    RegenirationSettings regenerationSettings;
    engine::Ref<FPController> controller;
    engine::Ref<engine::CharacterController> characterController;
    // The rigid-body player, when this is its health.
    engine::Ref<RigidbodyFirstPersonController> m_RigidbodyBody;
    // Highest height reached in the air since the last fall damage.
    float lastHeightPosition = 0.0f;
    // Dead: the next live frame undoes the death view.
    bool isStarting = false;
    // A regeneration routine is running.
    bool regCall = false;
    bool m_Ready = false;
};

}  // namespace Korvex
