#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/weapons/CrosshairParam.h"
#include "game/weapons/CrosshairVectors.h"

namespace engine {
class Image;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

class PlayerInventory;
class WeaponAnimationSystem;

// A four-armed crosshair whose arms glide to the spread of the active weapon's animation state
// (the arms' positions at start are the unit: `force` 1 keeps them, 2 doubles their distance
// from the centre), and which hides while "Sight" is held. Once the upper arm has reached the
// spread of a state the arms rest until the state changes.
//
// Needs `inventory` and its four arms; without them it reports the fault at start and stays
// still.
class Crosshair : public engine::Component {
public:
    engine::Ref<PlayerInventory> inventory;
    engine::Ref<engine::Image> up;
    engine::Ref<engine::Image> down;
    engine::Ref<engine::Image> left;
    engine::Ref<engine::Image> right;
    std::vector<CrosshairParam> crosshairParam;

    void Start() override;
    void Update() override;
    // Moves the arms towards the spread of `state`.
    void Handler(const std::string& state);

    const std::vector<CrosshairVectors>& Vectors() const { return crosshairVectors; }
    const std::string& LastState() const { return lastState; }

    static void Register(engine::TypeRegistry& registry);

private:
    std::vector<CrosshairVectors> crosshairVectors;
    engine::Ref<WeaponAnimationSystem> weaponAnimationSystem;
    std::string lastState;
    bool m_Ready = false;
};

}  // namespace Korvex
