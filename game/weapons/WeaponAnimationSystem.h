#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class Animator;
class CharacterController;
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

class PlayerInventory;
class WeaponReloadSystem;

// Drives the weapon's animator from the player's input and the weapon's situation, and keeps
// named state flags that say what the weapon is doing now; the most telling one set is the
// weapon's ActiveState, the key of the bullet spread and the crosshair settings. Optionally
// lets the weapon rise while the player is in the air.
//
// Needs an Animator and a WeaponReloadSystem on its object and a PlayerInventory on the root of
// its hierarchy; without one of them it reports the fault once and does nothing. The root's
// CharacterController is needed only by the jump sway, which is skipped (reported once) without it.
class WeaponAnimationSystem : public engine::Component {
public:
    inline static const std::string kNoActiveState = "No active state";

    float Amount() const { return amount; }
    void Amount(float value) { amount = value; }
    float MaxAmount() const { return maxAmount; }
    void MaxAmount(float value) { maxAmount = value; }
    float Smooth() const { return smooth; }
    void Smooth(float value) { smooth = value; }
    float SmoothRotation() const { return smoothRotation; }
    void SmoothRotation(float value) { smoothRotation = value; }
    float TiltAngle() const { return tiltAngle; }
    void TiltAngle(float value) { tiltAngle = value; }
    float StaticY() const { return staticY; }
    void StaticY(float value) { staticY = value; }
    float MaxYPosJump() const { return maxYPosJump; }
    void MaxYPosJump(float value) { maxYPosJump = value; }
    float SmoothJump() const { return smoothJump; }
    void SmoothJump(float value) { smoothJump = value; }
    float SmoothLand() const { return smoothLand; }
    void SmoothLand(float value) { smoothLand = value; }
    bool UseSway() const { return useSway; }
    void UseSway(bool value) { useSway = value; }
    Korvex::WeaponReloadSystem* WeaponReloadSystem() const { return weaponReloadSystem.Get(); }
    void WeaponReloadSystem(Korvex::WeaponReloadSystem* value);
    PlayerInventory* Inventory() const { return inventory.Get(); }
    void Inventory(PlayerInventory* value);

    // The set state that tells most about the weapon, or "No active state". From first to last:
    // Reload, TakeOut (a change under way), TakeUp (before the first update), Jump, Fall,
    // Sight (aiming), Fire (the trigger held through a shot), Run, Walk, Crouch, Idle; names of
    // other states come after, in their order.
    const std::string& ActiveState() const;
    // |Vertical| + |Horizontal|, at most 1.
    float MoveAmount() const;

    // Look sway towards the rest pose; not called by the frame update.
    virtual void RotationSway(engine::GameObject& weapon);
    // Rise while airborne, settle back to the rest height on the ground.
    virtual void JumpSway(engine::GameObject& weapon);
    virtual std::vector<std::string> InitStates();

    void Start() override;
    void Update() override;

    // For tests and tools: the flag of a state name (false for an unknown name).
    bool StateValue(std::string_view name) const;

    static void Register(engine::TypeRegistry& registry);

private:
    enum State : size_t {
        kIdle = 0,
        kWalk = 1,
        kRun = 2,
        kFire = 3,
        kSight = 4,
        kReload = 5,
        kFall = 6,
        kJump = 7,
        kTakeOut = 8,
        kCrouch = 9,
        kTakeUp = 10,
    };
    void SetFlag(size_t index, bool value);
    bool Flag(size_t index) const;
    bool Ready();

    float amount = 0.02f;
    float maxAmount = 0.03f;
    float smooth = 3.0f;
    float smoothRotation = 2.0f;
    float tiltAngle = 2.0f;
    float staticY = 0.0f;
    float maxYPosJump = 0.0f;
    float smoothJump = 0.0f;
    float smoothLand = 0.0f;
    bool useSway = false;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::CharacterController> characterController;
    engine::Ref<Korvex::WeaponReloadSystem> weaponReloadSystem;
    engine::Ref<PlayerInventory> inventory;
    engine::Vector3 def;
    std::vector<char> stateValue;
    std::vector<std::string> stateName;
    std::vector<size_t> m_priority;  // indices of stateName, most telling first
    bool m_reloadShown = false;
    bool m_fireHeld = false;
    int32_t m_bulletsAtPress = 0;
    bool m_faultReported = false;
    bool m_swayFaultReported = false;
};

}  // namespace Korvex
