/*
 * Copies the keys that the input mapping gives one named button into the KeyBinding on the same
 * object. Update gathers them from the manager's configurations, passes each through AnyController
 * and rewrites the binding only when the result differs from what it holds.
 */
#include "game/input/MappedKeys.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/KeyBinding.h"
#include "game/input/InputManager.h"

namespace range {

namespace {

constexpr size_t kMostKeys = 8;
constexpr int kButtonsPerJoystick = 20;

// The first controller's buttons in the mapping work the control from any controller, so a
// controller the window layer put in another slot still plays.
Korvex::InputKey AnyController(Korvex::InputKey key) {
    const int code = static_cast<int>(key);
    const int first = static_cast<int>(Korvex::InputKey::Joystick1Button0);
    // With 20 buttons per joystick, Joystick1Button0 + 3 becomes JoystickButton0 + 3, while first
    // + 20 is already outside the block and is returned unchanged.
    if (code >= first && code < first + kButtonsPerJoystick) {
        return static_cast<Korvex::InputKey>(static_cast<int>(Korvex::InputKey::JoystickButton0) +
                                             code - first);
    }
    return key;
}

}  // namespace

void MappedKeys::Update() {
    Korvex::InputManager* manager = Korvex::InputManager::Instance();
    auto* binding = GetComponent<engine::KeyBinding>();
    if (!manager || !binding || button.empty()) {
        return;
    }
    // Gathered without allocating: this runs every frame for each mapped control.
    std::array<Korvex::InputKey, kMostKeys> keys{};
    size_t count = 0;
    bool found = false;
    for (const auto& configuration : manager->inputConfigurations()) {
        if (!configuration) {
            continue;
        }
        const auto axis = Korvex::InputManager::GetAxisConfiguration(configuration->name, button);
        if (!axis || axis->type != Korvex::InputType::Button) {
            continue;
        }
        found = true;
        for (const Korvex::InputKey key : {axis->positive, axis->altPositive}) {
            // Keys past the eighth are left out. A key that two configurations share is stored
            // twice.
            if (key != Korvex::InputKey::None && count < kMostKeys) {
                keys[count++] = AnyController(key);
            }
        }
    }
    // A button that was found with no keys set goes on with a count of 0 and empties the binding.
    if (!found) {
        return;
    }
    // The comparison is by position, so the same keys in another order count as a change.
    bool same = binding->keys.size() == count;
    for (size_t i = 0; same && i < count; ++i) {
        same = binding->keys[i] == keys[i];
    }
    if (!same) {
        binding->keys.assign(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(count));
    }
}

void MappedKeys::Register(engine::TypeRegistry& registry) {
    registry.Component<MappedKeys>("MappedKeys")
        .Field("button", &MappedKeys::button)
        .ExecutionOrder(kExecutionOrder);
}

}  // namespace range
