// Editing operations: configurations and axes created and deleted while the game runs, with the
// list, the two lookup tables and the player slots kept consistent by hand.
#include <algorithm>

#include "engine/core/Log.h"
#include "game/input/InputManager.h"

namespace Korvex {

using engine::Format;
using engine::Log;

namespace {

// Finds the manager for a static editing call. The two arguments serve only the error message, and
// a null result tells the caller to give up, since the failure has already been logged.
InputManager* EditManager(const char* operation, std::string_view name) {
    InputManager* m = InputManager::Instance();
    if (!m) {
        Log::Error(Format("{0}('{1}'): there is no InputManager in the scene", operation, name));
    }
    return m;
}

// Builds a record that is not yet registered anywhere. Fields other than name and type keep their
// AxisConfiguration defaults until the caller sets them, and the record joins a configuration only
// through Commit.
std::shared_ptr<AxisConfiguration> NewAxis(std::string_view name, InputType type) {
    auto axis = std::make_shared<AxisConfiguration>(std::string(name));
    axis->type = type;
    return axis;
}

// Accepts a zero-based index, so the count itself is refused: with a count of 4, the values 0 to 3
// pass while -1 and 4 fail.
bool InRange(int value, int count) {
    return value >= 0 && value < count;
}

}  // namespace

// Names are unique among configurations: a name already in the table is logged and yields null,
// leaving the existing entry untouched. On success the list, the table and the caller all share
// the same object.
std::shared_ptr<InputConfiguration> InputManager::CreateInputConfiguration(std::string_view name) {
    InputManager* m = EditManager("CreateInputConfiguration", name);
    if (!m) {
        return nullptr;
    }
    if (m->_configurationTable.count(name)) {
        Log::Error(Format("An input configuration named '{0}' already exists", name));
        return nullptr;
    }
    auto configuration = std::make_shared<InputConfiguration>(std::string(name));
    m->_inputConfigurations->push_back(configuration);
    m->_configurationTable.emplace(configuration->name, configuration);
    // The empty axis map is added together with the configuration, so that FindAxisTarget finds
    // one when the first axis is created.
    m->_axesTable.emplace(configuration->name, AxisMap{});
    // Called once both tables are complete. The code here does this whenever a configuration or an
    // axis map is added or removed, but not when a single axis is added to or removed from an
    // existing map.
    m->TablesChanged();
    return configuration;
}

bool InputManager::DeleteInputConfiguration(std::string_view name) {
    InputManager* m = EditManager("DeleteInputConfiguration", name);
    if (!m) {
        return false;
    }
    // This shared pointer keeps the configuration alive while its entries are erased below, and it
    // is also the value the list is searched for.
    const std::shared_ptr<InputConfiguration> configuration = GetInputConfiguration(name);
    if (!configuration) {
        return false;
    }
    // Copied first: `name` may view the configuration's own name.
    const std::string key(name);
    // Each table is searched before erasing, so an entry missing from one of them does not stop
    // the rest of the deletion.
    if (const auto it = m->_axesTable.find(key); it != m->_axesTable.end()) {
        m->_axesTable.erase(it);
    }
    if (const auto it = m->_configurationTable.find(key); it != m->_configurationTable.end()) {
        m->_configurationTable.erase(it);
    }
    auto& list = *m->_inputConfigurations;
    // Matches by pointer, not by name, so only this very object leaves the list.
    list.erase(std::remove(list.begin(), list.end(), configuration), list.end());
    // More than one player may use the same configuration, so the loop goes through all slots and
    // does not stop at the first match. A match resets the whole slot to its default state, not
    // just its configuration pointer; slots with no configuration are skipped before the name is
    // read.
    for (PlayerSlot& slot : m->_players) {
        if (slot.configuration && slot.configuration->name == key) {
            slot = PlayerSlot{};
        }
    }
    m->TablesChanged();
    return true;
}

// Shared first step of the axis creators: checks that the configuration exists and that the axis
// name is still free in it. A failure is logged and returns an empty target, which tests false.
// The target holds plain pointers into the manager's data, so it is meant to be used at once and
// not stored across later edits.
InputManager::AxisTarget InputManager::FindAxisTarget(std::string_view inputConfigName,
                                                      std::string_view axisName) {
    const auto c = _configurationTable.find(inputConfigName);
    if (c == _configurationTable.end()) {
        Log::Error(Format("An input configuration named '{0}' does not exist", inputConfigName));
        return {};
    }
    // A configuration may be known without having an axis map yet. An empty map is then added
    // under the configuration's own key, so the returned target always has a map to insert into.
    auto a = _axesTable.find(inputConfigName);
    if (a == _axesTable.end()) {
        a = _axesTable.emplace(c->first, AxisMap{}).first;
        TablesChanged();
    }
    // Axis names need to be unique only within one configuration: "Jump" may exist in two
    // configurations, but a second "Jump" in the same one is refused.
    if (a->second.count(axisName)) {
        Log::Error(Format(
            "The input configuration named {0} already contains an axis configuration named {1}",
            inputConfigName, axisName));
        return {};
    }
    return {c->second.get(), &a->second};
}

// Final step of the axis creators. The record must be filled in by now, because Initialize runs
// before it is registered. The configuration's list and the lookup map receive the same shared
// object, so a later field change through the returned pointer is seen through both.
std::shared_ptr<AxisConfiguration> InputManager::Commit(const AxisTarget& target,
                                                        std::shared_ptr<AxisConfiguration> axis) {
    axis->Initialize();
    target.configuration->axes.push_back(axis);
    target.axes->emplace(axis->name, axis);
    return axis;
}

// Leaves the secondary key unbound by passing InputKey::None to the full overload, which does the
// checks.
std::shared_ptr<AxisConfiguration> InputManager::CreateButton(std::string_view inputConfigName,
                                                              std::string_view buttonName,
                                                              InputKey primaryKey) {
    return CreateButton(inputConfigName, buttonName, primaryKey, InputKey::None);
}

std::shared_ptr<AxisConfiguration> InputManager::CreateButton(std::string_view inputConfigName,
                                                              std::string_view buttonName,
                                                              InputKey primaryKey,
                                                              InputKey secondaryKey) {
    InputManager* m = EditManager("CreateButton", buttonName);
    // A missing manager is turned into an empty target, so the single test below covers no
    // manager, an unknown configuration and a duplicate name. The other creators use the same
    // pattern.
    const AxisTarget target = m ? m->FindAxisTarget(inputConfigName, buttonName) : AxisTarget{};
    if (!target) {
        return nullptr;
    }
    auto axis = NewAxis(buttonName, InputType::Button);
    axis->positive = primaryKey;
    axis->altPositive = secondaryKey;
    return Commit(target, std::move(axis));
}

// Short form with both alternative keys unbound; checks and registration happen in the longer
// overload.
std::shared_ptr<AxisConfiguration> InputManager::CreateDigitalAxis(std::string_view inputConfigName,
                                                                   std::string_view axisName,
                                                                   InputKey positive,
                                                                   InputKey negative, float gravity,
                                                                   float sensitivity) {
    return CreateDigitalAxis(inputConfigName, axisName, positive, negative, InputKey::None,
                             InputKey::None, gravity, sensitivity);
}

// Gravity and sensitivity are stored as given, with no range check here.
std::shared_ptr<AxisConfiguration> InputManager::CreateDigitalAxis(
    std::string_view inputConfigName, std::string_view axisName, InputKey positive,
    InputKey negative, InputKey altPositive, InputKey altNegative, float gravity,
    float sensitivity) {
    InputManager* m = EditManager("CreateDigitalAxis", axisName);
    const AxisTarget target = m ? m->FindAxisTarget(inputConfigName, axisName) : AxisTarget{};
    if (!target) {
        return nullptr;
    }
    auto axis = NewAxis(axisName, InputType::DigitalAxis);
    axis->positive = positive;
    axis->negative = negative;
    axis->altPositive = altPositive;
    axis->altNegative = altNegative;
    axis->gravity = gravity;
    axis->sensitivity = sensitivity;
    return Commit(target, std::move(axis));
}

std::shared_ptr<AxisConfiguration> InputManager::CreateMouseAxis(std::string_view inputConfigName,
                                                                 std::string_view axisName,
                                                                 int axis, float sensitivity) {
    InputManager* m = EditManager("CreateMouseAxis", axisName);
    const AxisTarget target = m ? m->FindAxisTarget(inputConfigName, axisName) : AxisTarget{};
    if (!target) {
        return nullptr;
    }
    // Checked before the record is built, so an invalid axis registers nothing. The name was
    // checked first, so a call with both a duplicate name and a bad axis reports the name.
    if (!InRange(axis, AxisConfiguration::MaxMouseAxes)) {
        Log::Error("Mouse axis is out of range. Cannot create new mouse axis.");
        return nullptr;
    }
    auto record = NewAxis(axisName, InputType::MouseAxis);
    record->axis = axis;
    record->sensitivity = sensitivity;
    return Commit(target, std::move(record));
}

// Checks run in the order name, axis, joystick, and only the first failure is logged. Both indices
// are zero-based and must lie below their AxisConfiguration maximum; dead zone and sensitivity are
// stored unchecked.
std::shared_ptr<AxisConfiguration> InputManager::CreateAnalogAxis(std::string_view inputConfigName,
                                                                  std::string_view axisName,
                                                                  int joystick, int axis,
                                                                  float sensitivity,
                                                                  float deadZone) {
    InputManager* m = EditManager("CreateAnalogAxis", axisName);
    const AxisTarget target = m ? m->FindAxisTarget(inputConfigName, axisName) : AxisTarget{};
    if (!target) {
        return nullptr;
    }
    if (!InRange(axis, AxisConfiguration::MaxJoystickAxes)) {
        Log::Error("Joystick axis is out of range. Cannot create new analog axis.");
        return nullptr;
    }
    if (!InRange(joystick, AxisConfiguration::MaxJoysticks)) {
        Log::Error("Joystick is out of range. Cannot create new analog axis.");
        return nullptr;
    }
    auto record = NewAxis(axisName, InputType::AnalogAxis);
    record->axis = axis;
    record->joystick = joystick;
    record->deadZone = deadZone;
    record->sensitivity = sensitivity;
    return Commit(target, std::move(record));
}

// Takes no key, mouse or joystick binding: only the name and type are set, and everything else
// stays at its default.
std::shared_ptr<AxisConfiguration> InputManager::CreateRemoteAxis(std::string_view inputConfigName,
                                                                  std::string_view axisName) {
    InputManager* m = EditManager("CreateRemoteAxis", axisName);
    const AxisTarget target = m ? m->FindAxisTarget(inputConfigName, axisName) : AxisTarget{};
    if (!target) {
        return nullptr;
    }
    return Commit(target, NewAxis(axisName, InputType::RemoteAxis));
}

std::shared_ptr<AxisConfiguration> InputManager::CreateRemoteButton(
    std::string_view inputConfigName, std::string_view buttonName) {
    InputManager* m = EditManager("CreateRemoteButton", buttonName);
    const AxisTarget target = m ? m->FindAxisTarget(inputConfigName, buttonName) : AxisTarget{};
    if (!target) {
        return nullptr;
    }
    return Commit(target, NewAxis(buttonName, InputType::RemoteButton));
}

// Has the same index limits as CreateAnalogAxis, but takes no dead zone or sensitivity, so those
// two keep the defaults of a new record.
std::shared_ptr<AxisConfiguration> InputManager::CreateAnalogButton(
    std::string_view inputConfigName, std::string_view buttonName, int joystick, int axis) {
    InputManager* m = EditManager("CreateAnalogButton", buttonName);
    const AxisTarget target = m ? m->FindAxisTarget(inputConfigName, buttonName) : AxisTarget{};
    if (!target) {
        return nullptr;
    }
    if (!InRange(axis, AxisConfiguration::MaxJoystickAxes)) {
        Log::Error("Joystick axis is out of range. Cannot create new analog button.");
        return nullptr;
    }
    if (!InRange(joystick, AxisConfiguration::MaxJoysticks)) {
        Log::Error("Joystick is out of range. Cannot create new analog button.");
        return nullptr;
    }
    auto record = NewAxis(buttonName, InputType::AnalogButton);
    record->axis = axis;
    record->joystick = joystick;
    return Commit(target, std::move(record));
}

// Registers a placeholder of type Button with default bindings for the caller to fill in through
// the returned pointer. Initialize has already run by then, so later field changes are not covered
// by that call.
std::shared_ptr<AxisConfiguration> InputManager::CreateEmptyAxis(std::string_view inputConfigName,
                                                                 std::string_view axisName) {
    InputManager* m = EditManager("CreateEmptyAxis", axisName);
    const AxisTarget target = m ? m->FindAxisTarget(inputConfigName, axisName) : AxisTarget{};
    if (!target) {
        return nullptr;
    }
    return Commit(target, NewAxis(axisName, InputType::Button));
}

// Returns false without logging when the configuration or the axis is unknown; only a missing
// manager is reported. The axis leaves both the lookup map and the configuration's list, which
// must stay in step.
bool InputManager::DeleteAxisConfiguration(std::string_view inputConfigName,
                                           std::string_view axisName) {
    InputManager* m = EditManager("DeleteAxisConfiguration", axisName);
    if (!m) {
        return false;
    }
    const auto c = m->_configurationTable.find(inputConfigName);
    const auto a = m->_axesTable.find(inputConfigName);
    if (c == m->_configurationTable.end() || a == m->_axesTable.end()) {
        return false;
    }
    const auto entry = a->second.find(axisName);
    if (entry == a->second.end()) {
        return false;
    }
    // Copied before the erase, which invalidates the iterator. The copy keeps the record alive and
    // is what the list search below compares against, by pointer.
    const std::shared_ptr<AxisConfiguration> axis = entry->second;
    a->second.erase(entry);
    auto& axes = c->second->axes;
    const auto it = std::find(axes.begin(), axes.end(), axis);
    if (it != axes.end()) {
        axes.erase(it);
    }
    return true;
}

// Sets no flag: it only raises the ConfigurationDirty event. The name is not checked against the
// table, so listeners may receive one that matches no configuration.
void InputManager::SetConfigurationDirty(std::string_view inputConfigName) {
    InputManager* m = EditManager("SetConfigurationDirty", inputConfigName);
    if (m) {
        m->ConfigurationDirty.Invoke(std::string(inputConfigName));
    }
}

}  // namespace Korvex
