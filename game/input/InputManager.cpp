// Index of this file:
//   [SECTION] life cycle
//   [SECTION] state
//   [SECTION] queries
//   [SECTION] assignment and lookup

#include "game/input/InputManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Ref.h"
#include "engine/device/Input.h"
#include "engine/device/KeyNames.h"
#include "game/input/InputConfigurationSet.h"

namespace Korvex {

using engine::Format;
using engine::Log;

namespace {

// The static is built on the first call, so it does not depend on the start-up order of globals in
// other source files. Awake sets it, OnDestroy clears it, and Instance reads it for the static
// calls.
engine::Ref<InputManager>& InstanceRef() {
    static engine::Ref<InputManager> instance;
    return instance;
}

// The operation name goes into the message so that the log shows which static call found no
// manager; the caller then returns its own neutral result.
void NoManager(std::string_view operation, std::string_view name) {
    Log::Error(Format("{0}('{1}'): there is no InputManager in the scene", operation, name));
}

// An enum can carry a number outside its named values, so both ends are checked: 0 to kPlayerCount
// - 1 pass, while -1 and kPlayerCount itself fail. Slot relies on this before it indexes _players.
bool ValidPlayer(PlayerID p) {
    const auto i = static_cast<int32_t>(p);
    return i >= 0 && i < kPlayerCount;
}

}  // namespace

// =================================================================================================
// [SECTION] life cycle

InputManager::InputManager() : _inputConfigurations(std::make_shared<ConfigurationList>()) {}

InputManager::~InputManager() = default;

// Only the list object is swapped. The lookup tables and the player slots hold their own shared
// pointers, so the old configurations keep answering queries until Initialize runs. Anyone who
// shares the previous list object keeps that one unchanged.
void InputManager::SetInputConfigurations(ConfigurationList configurations) {
    _inputConfigurations = std::make_shared<ConfigurationList>(std::move(configurations));
}

// The order matters: the instance is registered first, then the name and key lists are filled,
// then the shipped file is taken, and only then does Initialize choose configurations for the
// players.
void InputManager::Awake() {
    InputManager* live = Instance();
    // The manager registered first wins. The check against this lets the registered manager run
    // Awake again without treating itself as a second one.
    if (live && live != this) {
        Log::Warning("You have multiple InputManager instances in the scene!", &GetGameObject());
        // The flag makes Update, FixedUpdate and OnDestroy return at once for this object, so a
        // rejected manager neither steps axes nor clears the registration of the live one.
        _duplicate = true;
        engine::Destroy(this);
        return;
    }
    if (_dontDestroyOnLoad) {
        engine::DontDestroyOnLoad(GetGameObject());
    }
    InstanceRef() = this;

    // Awake can run more than once on the same object through OnInitializeAfterScriptReload, so
    // the lists filled by appending are emptied first; otherwise each key would appear twice.
    _keys.clear();
    _keys.reserve(engine::KeyCodeCount());
    for (size_t i = 0; i < engine::KeyCodeCount(); ++i) {
        _keys.push_back(engine::KeyCodeAt(i));
    }
    _configurationTable.clear();
    _axesTable.clear();
    // Clearing _axesTable destroys the maps that player slots may point to. Raising the version
    // makes FindPlayerAxis look them up again instead of using a dangling pointer.
    TablesChanged();

    for (int i = 0; i < AxisConfiguration::MaxMouseAxes; ++i) {
        _rawMouseAxes[static_cast<size_t>(i)] = "mouse_axis_" + std::to_string(i);
    }
    // The names lie in one flat list, joystick by joystick: axis a of joystick j is at index j *
    // MaxJoystickAxes + a. So "joy_0_axis_2" is at index 2 and "joy_1_axis_0" is at index
    // MaxJoystickAxes.
    _rawJoystickAxes.clear();
    for (int j = 0; j < AxisConfiguration::MaxJoysticks; ++j) {
        for (int a = 0; a < AxisConfiguration::MaxJoystickAxes; ++a) {
            _rawJoystickAxes.push_back("joy_" + std::to_string(j) + "_axis_" + std::to_string(a));
        }
    }
    // This must come before Initialize, which reads both the configuration list and the default
    // names that are set here.
    TakeConfigurationFile();
    Initialize();
}

void InputManager::OnInitializeAfterScriptReload() {
    // Any registered manager stops the re-entry, this one included, so the creation steps run
    // again only when the registration is empty.
    if (Instance()) {
        Log::Warning("You have multiple InputManager instances in the scene!", &GetGameObject());
        return;
    }
    Awake();
}

// The shipped file provides the configurations; its default names fill the empty defaults.
void InputManager::TakeConfigurationFile() {
    // Without a shipped file, the list and the default names already set on the component stay in
    // use.
    if (!configurationFile) {
        return;
    }
    const SaveLoadParameters& p = configurationFile->parameters;
    // The file's list replaces the current one rather than adding to it. If the file has no list,
    // or only null entries, the manager ends up with an empty list and Initialize leaves all
    // players without a configuration.
    auto list = std::make_shared<ConfigurationList>();
    if (p.inputConfigurations) {
        for (const auto& configuration : *p.inputConfigurations) {
            if (configuration) {
                // The manager takes the result of Duplicate and not the file's own pointer, so its
                // list does not share configuration objects with the file.
                list->push_back(InputConfiguration::Duplicate(*configuration));
            }
        }
    }
    _inputConfigurations = std::move(list);
    // A default name set on the component wins over the file's. With "Pad" here and "Keyboard" in
    // the file, "Pad" stays; with an empty name here, "Keyboard" is taken.
    const auto fill = [](std::string& mine, const std::string& theirs) {
        if (mine.empty()) {
            mine = theirs;
        }
    };
    fill(_playerOneDefault, p.playerOneDefault);
    fill(_playerTwoDefault, p.playerTwoDefault);
    fill(_playerThreeDefault, p.playerThreeDefault);
    fill(_playerFourDefault, p.playerFourDefault);
}

void InputManager::OnDestroy() {
    // A duplicate never registered itself or set up its tables, so it has nothing to undo.
    if (_duplicate) {
        return;
    }
    // A running scan ends here like any other, with its one nothing-found call, while the
    // manager still answers; the callback cannot start another on a manager that is going.
    _goingDown = true;
    if (_scanFlags != ScanFlags::None) {
        StopScan();
    }
    _scanHandler = nullptr;
    _scanFlags = ScanFlags::None;
    // The registration is cleared if it names this manager or already reads as empty. If another
    // live manager holds it, it is left alone.
    if (InstanceRef().Get() == this || !InstanceRef()) {
        InstanceRef() = nullptr;
    }
}

// Rebuilds the tables and gives the players their default configurations. It starts from the
// current list and default names, so assignments made since the last run are lost, and it raises
// no ConfigurationChanged event.
void InputManager::Initialize() {
    // A fresh slot has tables version 0 while the manager's counter starts at 1, so the first
    // query by each player is sure to look its axis map up again.
    for (PlayerSlot& slot : _players) {
        slot = PlayerSlot{};
    }
    if (_inputConfigurations->empty()) {
        // Names of a replaced list must not stay findable.
        _configurationTable.clear();
        _axesTable.clear();
        TablesChanged();
        return;
    }
    // The tables must be rebuilt before the defaults are resolved, because byDefault searches
    // _configurationTable.
    PopulateLookupTables();

    const auto byDefault = [&](const std::string& name) -> std::shared_ptr<InputConfiguration> {
        // An empty default means no configuration, even if the table holds an entry whose name is
        // empty.
        if (name.empty()) {
            return nullptr;
        }
        const auto it = _configurationTable.find(name);
        return it != _configurationTable.end() ? it->second : nullptr;
    };
    Slot(PlayerID::One).configuration = byDefault(_playerOneDefault);
    // Only player One falls back to the first entry of the list. With the list Keyboard, Pad and
    // only player Two's default set, to "Pad", One gets Keyboard, Two gets Pad, and Three and Four
    // get none.
    if (!Slot(PlayerID::One).configuration) {
        Slot(PlayerID::One).configuration = _inputConfigurations->front();
    }
    Slot(PlayerID::Two).configuration = byDefault(_playerTwoDefault);
    Slot(PlayerID::Three).configuration = byDefault(_playerThreeDefault);
    Slot(PlayerID::Four).configuration = byDefault(_playerFourDefault);

    // Every configuration in the list is prepared, not just the assigned ones, so
    // SetInputConfiguration can later hand out any of them after only a reset.
    for (const auto& configuration : *_inputConfigurations) {
        if (!configuration) {
            continue;
        }
        for (const auto& axis : configuration->axes) {
            if (axis) {
                axis->Initialize();
            }
        }
    }
    engine::Input::ResetInputAxes();
}

// The keys are copies of the names at this moment. Renaming a configuration or an axis afterwards
// does not move its entry; it stays under the old name until the tables are changed again.
void InputManager::PopulateLookupTables() {
    _configurationTable.clear();
    for (const auto& configuration : *_inputConfigurations) {
        if (!configuration) {
            continue;
        }
        // The first configuration with a name wins. For the list A, B, A the table holds the first
        // A and B; the second A stays in the list but cannot be found by name.
        if (_configurationTable.count(configuration->name)) {
            Log::Warning(
                Format("An input configuration named '{0}' already exists in the lookup "
                       "table",
                       configuration->name));
            continue;
        }
        _configurationTable.emplace(configuration->name, configuration);
    }
    _axesTable.clear();
    for (const auto& configuration : *_inputConfigurations) {
        // The same first-wins rule is applied in the same list order, so both tables describe the
        // same configuration for a name. The duplicate was already reported by the loop above, so
        // it is passed over silently here.
        if (!configuration || _axesTable.count(configuration->name)) {
            continue;
        }
        AxisMap axes;
        for (const auto& axis : configuration->axes) {
            if (!axis) {
                continue;
            }
            // A repeated axis name is left out of the map only. The axis stays in
            // configuration->axes, so Update still steps it although no query by name can reach
            // it.
            if (axes.count(axis->name)) {
                Log::Warning(
                    Format("Input configuration '{0}' already contains an axis named '{1}'",
                           configuration->name, axis->name));
                continue;
            }
            axes.emplace(axis->name, axis);
        }
        _axesTable.emplace(configuration->name, std::move(axes));
    }
    // The old axis maps are gone at this point, so the pointers cached in the player slots must be
    // marked out of date before the next query.
    TablesChanged();
}

void InputManager::Update() {
    if (_duplicate) {
        return;
    }
    // The clock is read once, so all axes of all players are stepped with the same time values in
    // a frame.
    const AxisConfiguration::FrameClock clock = AxisConfiguration::ReadClock();
    // Only configurations assigned to a player are stepped; the others in the list stand still.
    for (int p = 0; p < kPlayerCount; ++p) {
        const InputConfiguration* configuration =
            _players[static_cast<size_t>(p)].configuration.get();
        if (!configuration) {
            continue;
        }
        for (const auto& axis : configuration->axes) {
            if (axis) {
                axis->Update(clock);
            }
        }
        // Raised after the axis loop is finished, and the configuration pointer is not used again
        // in this pass, so a listener may give the player another configuration.
        RemoteUpdate.Invoke(static_cast<PlayerID>(p));
    }
    // The scan comes after every player has been stepped and every RemoteUpdate listener has run.
    // It continues only while player One has a configuration; otherwise it is stopped, so its
    // callback still gets a final call.
    if (_scanFlags != ScanFlags::None) {
        if (Slot(PlayerID::One).configuration) {
            ScanStep();
        } else {
            StopScan();
        }
    }
}

void InputManager::FixedUpdate() {
    if (_duplicate) {
        return;
    }
    // This covers the same set of axes as Update: those of configurations that a player currently
    // holds.
    for (int p = 0; p < kPlayerCount; ++p) {
        if (const InputConfiguration* configuration =
                _players[static_cast<size_t>(p)].configuration.get()) {
            for (const auto& axis : configuration->axes) {
                if (axis) {
                    axis->BeginPhysicsStep();
                }
            }
        }
    }
}

// =================================================================================================
// [SECTION] state

InputManager* InputManager::Instance() {
    return InstanceRef().Get();
}

// Without a live manager this gives false and, like the other state getters in this section, logs
// nothing.
bool InputManager::IsScanning() {
    const InputManager* m = Instance();
    return m && m->_scanFlags != ScanFlags::None;
}

bool InputManager::IgnoreTimescale() {
    const InputManager* m = Instance();
    return m && m->_ignoreTimescale;
}

std::shared_ptr<InputConfiguration> InputManager::CurrentConfiguration() {
    return PlayerOneConfiguration();
}
std::shared_ptr<InputConfiguration> InputManager::PlayerOneConfiguration() {
    InputManager* m = Instance();
    return m ? m->Slot(PlayerID::One).configuration : nullptr;
}
std::shared_ptr<InputConfiguration> InputManager::PlayerTwoConfiguration() {
    InputManager* m = Instance();
    return m ? m->Slot(PlayerID::Two).configuration : nullptr;
}
std::shared_ptr<InputConfiguration> InputManager::PlayerThreeConfiguration() {
    InputManager* m = Instance();
    return m ? m->Slot(PlayerID::Three).configuration : nullptr;
}
std::shared_ptr<InputConfiguration> InputManager::PlayerFourConfiguration() {
    InputManager* m = Instance();
    return m ? m->Slot(PlayerID::Four).configuration : nullptr;
}

InputManager::PlayerSlot& InputManager::Slot(PlayerID playerID) {
    // The spare slot is emptied on each such call, so anything written to it earlier cannot leak
    // into a later one. Callers see a player without a configuration and need no range check of
    // their own.
    if (!ValidPlayer(playerID)) {
        _noPlayer = PlayerSlot{};
        return _noPlayer;
    }
    return _players[static_cast<size_t>(playerID)];
}

// =================================================================================================
// [SECTION] queries

AxisConfiguration* InputManager::FindPlayerAxis(PlayerID playerID, std::string_view name) {
    // A number that names no player leads to the empty slot and so ends in the same null result as
    // a player without a configuration.
    PlayerSlot& s = Slot(playerID);
    if (!s.configuration) {
        return nullptr;
    }
    // The cached map is reused only while both the tables version and the configuration's name
    // match. The name check covers a rename and also a new assignment, which is why
    // SetInputConfiguration does not have to touch the cache.
    if (s.tablesVersion != _tablesVersion || s.axesName != s.configuration->name) {
        const auto it = _axesTable.find(s.configuration->name);
        // Pointing into the table is sound because an unordered_map does not move its elements
        // when it grows; only removal invalidates the pointer. A failed lookup is cached as null
        // too, so it is not repeated on each query.
        s.axes = it != _axesTable.end() ? &it->second : nullptr;
        s.axesName = s.configuration->name;
        s.tablesVersion = _tablesVersion;
    }
    if (!s.axes) {
        return nullptr;
    }
    // The map's hash and comparison accept a string_view, so no temporary std::string is built for
    // the search.
    const auto it = s.axes->find(name);
    return it != s.axes->end() ? it->second.get() : nullptr;
}

// Searches every configuration in the tables, whether or not a player holds it. It returns null
// without logging and leaves the message to the caller; the axis stays owned by the table.
AxisConfiguration* InputManager::FindAxis(std::string_view inputConfigName,
                                          std::string_view axisName) const {
    const auto c = _axesTable.find(inputConfigName);
    if (c == _axesTable.end()) {
        return nullptr;
    }
    const auto a = c->second.find(axisName);
    return a != c->second.end() ? a->second.get() : nullptr;
}

namespace {

void MissingAxis(std::string_view name, PlayerID p) {
    Log::Error(Format(
        "An axis named '{0}' does not exist in the active input configuration for player {1}", name,
        PlayerName(p)));
}

void MissingButton(std::string_view name, PlayerID p) {
    Log::Error(Format(
        "An button named '{0}' does not exist in the active input configuration for player {1}",
        name, PlayerName(p)));
}

}  // namespace

// The five queries by name share this pattern: no manager, no configuration or an unknown name
// each log one error and give zero or false. The error is written on each call, so a wrong name
// asked for every frame fills the log.
float InputManager::GetAxis(std::string_view name, PlayerID playerID) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("GetAxis", name);
        return 0.0f;
    }
    if (const AxisConfiguration* a = m->FindPlayerAxis(playerID, name)) {
        return a->GetAxis();
    }
    MissingAxis(name, playerID);
    return 0.0f;
}

float InputManager::GetAxisRaw(std::string_view name, PlayerID playerID) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("GetAxisRaw", name);
        return 0.0f;
    }
    if (const AxisConfiguration* a = m->FindPlayerAxis(playerID, name)) {
        return a->GetAxisRaw();
    }
    MissingAxis(name, playerID);
    return 0.0f;
}

bool InputManager::GetButton(std::string_view name, PlayerID playerID) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("GetButton", name);
        return false;
    }
    if (const AxisConfiguration* a = m->FindPlayerAxis(playerID, name)) {
        return a->GetButton();
    }
    MissingButton(name, playerID);
    return false;
}

bool InputManager::GetButtonDown(std::string_view name, PlayerID playerID) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("GetButtonDown", name);
        return false;
    }
    if (const AxisConfiguration* a = m->FindPlayerAxis(playerID, name)) {
        return a->GetButtonDown();
    }
    MissingButton(name, playerID);
    return false;
}

bool InputManager::GetButtonUp(std::string_view name, PlayerID playerID) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("GetButtonUp", name);
        return false;
    }
    if (const AxisConfiguration* a = m->FindPlayerAxis(playerID, name)) {
        return a->GetButtonUp();
    }
    MissingButton(name, playerID);
    return false;
}

// Null counts as no input, which lets callers pass a player's configuration without checking it.
// The search ends at the first active axis.
bool InputManager::AnyInputOf(const InputConfiguration* configuration) const {
    if (!configuration) {
        return false;
    }
    for (const auto& axis : configuration->axes) {
        if (axis && axis->AnyInput()) {
            return true;
        }
    }
    return false;
}

bool InputManager::AnyInput() {
    InputManager* m = Instance();
    if (!m) {
        NoManager("AnyInput", "");
        return false;
    }
    for (const PlayerSlot& slot : m->_players) {
        if (m->AnyInputOf(slot.configuration.get())) {
            return true;
        }
    }
    return false;
}

bool InputManager::AnyInput(PlayerID playerID) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("AnyInput", PlayerName(playerID));
        return false;
    }
    return m->AnyInputOf(m->Slot(playerID).configuration.get());
}

// The configuration need not be assigned to a player, though Update steps only assigned ones. An
// unknown name gives false without an error line, unlike the axis and button queries.
bool InputManager::AnyInput(std::string_view inputConfigName) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("AnyInput", inputConfigName);
        return false;
    }
    const auto it = m->_configurationTable.find(inputConfigName);
    return it != m->_configurationTable.end() && m->AnyInputOf(it->second.get());
}

void InputManager::SetRemoteAxisValue(std::string_view axisName, float value) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("SetRemoteAxisValue", axisName);
        return;
    }
    const auto& configuration = m->Slot(PlayerID::One).configuration;
    if (!configuration) {
        Log::Error(Format("Cannot set the remote axis '{0}': player One has no input configuration",
                          axisName));
        return;
    }
    // The axis is found again by name through the tables rather than through the player's
    // configuration object. If that configuration was renamed and the tables still hold the old
    // name, the call ends in the error of the other overload.
    SetRemoteAxisValue(configuration->name, axisName, value);
}

void InputManager::SetRemoteAxisValue(std::string_view inputConfigName, std::string_view axisName,
                                      float value) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("SetRemoteAxisValue", axisName);
        return;
    }
    // The value goes to the one axis object registered under these names, so whoever holds that
    // configuration sees it.
    if (AxisConfiguration* a = m->FindAxis(inputConfigName, axisName)) {
        a->SetRemoteAxisValue(value);
        return;
    }
    Log::Error(Format("An axis named '{0}' does not exist in the input configuration named '{1}'",
                      axisName, inputConfigName));
}

void InputManager::SetRemoteButtonValue(std::string_view buttonName, bool down, bool justChanged) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("SetRemoteButtonValue", buttonName);
        return;
    }
    const auto& configuration = m->Slot(PlayerID::One).configuration;
    if (!configuration) {
        Log::Error(
            Format("Cannot set the remote button '{0}': player One has no input configuration",
                   buttonName));
        return;
    }
    // As for remote axes, player One only supplies the configuration name; the lookup and the
    // error for a missing button are in the other overload.
    SetRemoteButtonValue(configuration->name, buttonName, down, justChanged);
}

void InputManager::SetRemoteButtonValue(std::string_view inputConfigName,
                                        std::string_view buttonName, bool down, bool justChanged) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("SetRemoteButtonValue", buttonName);
        return;
    }
    if (AxisConfiguration* a = m->FindAxis(inputConfigName, buttonName)) {
        a->SetRemoteButtonValue(down, justChanged);
        return;
    }
    Log::Error(
        Format("A remote button named '{0}' does not exist in the input configuration named '{1}'",
               buttonName, inputConfigName));
}

// =================================================================================================
// [SECTION] assignment and lookup

void InputManager::Reinitialize() {
    InputManager* m = Instance();
    if (!m) {
        NoManager("Reinitialize", "");
        return;
    }
    // Players return to their default configurations here, and those without a matching default
    // lose theirs, except that player One falls back to the first in the list.
    m->Initialize();
}

void InputManager::SetInputConfiguration(std::string_view name, PlayerID playerID) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("SetInputConfiguration", name);
        return;
    }
    // Checked before Slot is used, because Slot would return the spare slot: the assignment would
    // be lost, yet ConfigurationChanged would still be raised for a player that does not exist.
    if (!ValidPlayer(playerID)) {
        Log::Error(
            Format("Cannot give the input configuration named '{0}' to player number {1}: "
                   "there are players One to Four",
                   name, static_cast<int32_t>(playerID)));
        return;
    }
    // A configuration may be given to one player at a time. If Two holds "Pad", asking for it for
    // One logs an error and changes nothing, while asking for it for Two returns quietly with no
    // reset and no event.
    for (int p = 0; p < kPlayerCount; ++p) {
        const auto& configuration = m->_players[static_cast<size_t>(p)].configuration;
        if (configuration && configuration->name == name) {
            if (static_cast<PlayerID>(p) != playerID) {
                Log::Error(Format(
                    "The input configuration named '{0}' is already being used by player {1}", name,
                    PlayerName(static_cast<PlayerID>(p))));
            }
            return;
        }
    }
    const auto it = m->_configurationTable.find(name);
    if (it == m->_configurationTable.end()) {
        Log::Error(Format("An input configuration named '{0}' does not exist", name));
        return;
    }
    m->Slot(playerID).configuration = it->second;
    // The reset comes before the event, so listeners that query the player find axes that have
    // already been reset.
    ResetInputConfiguration(playerID);
    m->ConfigurationChanged.Invoke(playerID);
}

void InputManager::ResetInputConfiguration(PlayerID playerID) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("ResetInputConfiguration", PlayerName(playerID));
        return;
    }
    // A player without a configuration, or a number that names no player, gives null here and the
    // call does nothing.
    if (const InputConfiguration* configuration = m->Slot(playerID).configuration.get()) {
        for (const auto& axis : configuration->axes) {
            if (axis) {
                axis->Reset();
            }
        }
    }
}

// Returns the live object from the table and not a copy, so changes made through it affect the
// player that uses it. An unknown name gives null without an error line.
std::shared_ptr<InputConfiguration> InputManager::GetInputConfiguration(std::string_view name) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("GetInputConfiguration", name);
        return nullptr;
    }
    const auto it = m->_configurationTable.find(name);
    return it != m->_configurationTable.end() ? it->second : nullptr;
}

std::shared_ptr<InputConfiguration> InputManager::GetInputConfiguration(PlayerID playerID) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("GetInputConfiguration", PlayerName(playerID));
        return nullptr;
    }
    return m->Slot(playerID).configuration;
}

// Works like FindAxis but returns shared ownership, so the axis outlives a rebuild of the tables
// for as long as the caller keeps the pointer.
std::shared_ptr<AxisConfiguration> InputManager::GetAxisConfiguration(
    std::string_view inputConfigName, std::string_view axisName) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("GetAxisConfiguration", axisName);
        return nullptr;
    }
    const auto c = m->_axesTable.find(inputConfigName);
    if (c == m->_axesTable.end()) {
        return nullptr;
    }
    const auto a = c->second.find(axisName);
    return a != c->second.end() ? a->second : nullptr;
}

std::shared_ptr<AxisConfiguration> InputManager::GetAxisConfiguration(PlayerID playerID,
                                                                      std::string_view axisName) {
    InputManager* m = Instance();
    if (!m) {
        NoManager("GetAxisConfiguration", axisName);
        return nullptr;
    }
    const auto& configuration = m->Slot(playerID).configuration;
    // A player without a configuration gives null silently. Otherwise the search goes through the
    // tables under the configuration's current name.
    return configuration ? GetAxisConfiguration(configuration->name, axisName) : nullptr;
}

}  // namespace Korvex
