/*
 * Copies one configuration's first-player joystick records onto further joysticks when the scene
 * starts. Start walks the configuration's axes, passes over those not named for player one, and
 * logs and skips those that sit on another joystick or use keys that are not first-joystick
 * buttons. For each clone of the rest it asks the input manager for an empty record, fills it from
 * the source, moves its keys on by whole joysticks and initialises it.
 */
#include "game/input/CloneControllerConfiguration.h"

#include <array>
#include <memory>

#include "engine/core/Log.h"
#include "engine/device/KeyNames.h"
#include "game/input/InputManager.h"

namespace Korvex {

using engine::Format;
using engine::Log;

namespace {

constexpr int32_t kFirstJoystickOneButton = 350;  // Joystick1Button0
constexpr int32_t kLastJoystickOneButton = 369;   // Joystick1Button19
constexpr int32_t kButtonsPerJoystick = 20;

bool EndsWithP1(const std::string& name) {
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "_P1") == 0;
}

std::array<InputKey, 4> Keys(const AxisConfiguration& a) {
    return {a.positive, a.altPositive, a.negative, a.altNegative};
}

// Other keys are refused because adding 20 to a keyboard code would give an unrelated key, not the
// next joystick's button.
bool IsFirstJoystickButton(InputKey key) {
    const auto code = static_cast<int32_t>(key);
    return code >= kFirstJoystickOneButton && code <= kLastJoystickOneButton;
}

// Button codes exist for eight joysticks only: moving a key `clone` joysticks on must stay in
// the table.
bool KeysFitJoystick(const AxisConfiguration& a, int clone) {
    // Eight joysticks of 20 codes from 350 end at 509: button 19 moved 7 on gives 369 + 140 = 509,
    // while button 0 moved 8 on gives 510 and is refused.
    for (InputKey key : Keys(a)) {
        if (key != InputKey::None &&
            static_cast<int32_t>(key) + kButtonsPerJoystick * clone > engine::kMaxKeyCode) {
            return false;
        }
    }
    return true;
}

// An empty slot stays empty. Run KeysFitJoystick first, since the sum is not checked here.
void Shift(InputKey& key, int clone) {
    if (key != InputKey::None) {
        key = static_cast<InputKey>(static_cast<int32_t>(key) + kButtonsPerJoystick * clone);
    }
}

}  // namespace

void CloneControllerConfiguration::Start() {
    const std::shared_ptr<InputConfiguration> configuration =
        InputManager::GetInputConfiguration(_inputConfiguration);
    if (!configuration) {
        Log::Warning(
            Format("An input configuration named '{0}' does not exist", _inputConfiguration), this);
        return;
    }
    // Only the axes there now: the clones appended below are not cloned again.
    const size_t count = configuration->axes.size();
    for (size_t i = 0; i < count && i < configuration->axes.size(); ++i) {
        // Holds the record by its own pointer: appending a clone can reallocate the list.
        const std::shared_ptr<AxisConfiguration> source = configuration->axes[i];
        if (!source || !EndsWithP1(source->name)) {
            continue;
        }
        if (source->joystick >= 1) {
            Log::Error(Format("Cannot clone axis {0} of configuration {1} because joystick is {2} "
                              "instead of 0",
                              source->name, configuration->name, source->joystick),
                       this);
            continue;
        }
        // A record with no keys passes, so a plain analog axis is cloned by its joystick index
        // alone.
        bool keysValid = true;
        for (InputKey key : Keys(*source)) {
            keysValid = keysValid && (key == InputKey::None || IsFirstJoystickButton(key));
        }
        if (!keysValid) {
            Log::Error(Format("Cannot clone axis {0} of configuration {1} because some key codes "
                              "are invalid",
                              source->name, configuration->name),
                       this);
            continue;
        }
        // "Jump_P1" gives the stem "Jump"; k = 1 then makes "Jump_P2" on joystick index 1.
        const std::string stem = source->name.substr(0, source->name.size() - 3);
        for (int k = 1; k <= _numberOfClones; ++k) {
            const std::string cloneName = stem + "_P" + std::to_string(k + 1);
            if (!KeysFitJoystick(*source, k)) {
                Log::Error(Format("Cannot clone axis {0} of configuration {1} as {2}: joystick {3} "
                                  "has no button key codes",
                                  source->name, configuration->name, cloneName, k),
                           this);
                continue;
            }
            const std::shared_ptr<AxisConfiguration> clone =
                InputManager::CreateEmptyAxis(_inputConfiguration, cloneName);
            if (!clone) {
                continue;
            }
            // Copy also brings the source's name, keys and joystick, so these are set after it.
            // Initialize comes last because it builds the raw axis name, which Copy leaves alone.
            clone->Copy(*source);
            clone->name = cloneName;
            Shift(clone->positive, k);
            Shift(clone->altPositive, k);
            Shift(clone->negative, k);
            Shift(clone->altNegative, k);
            clone->joystick = k;
            clone->Initialize();
        }
    }
}

}  // namespace Korvex
