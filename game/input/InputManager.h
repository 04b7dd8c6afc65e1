#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/device/Sensors.h"
#include "engine/device/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/input/AxisConfiguration.h"
#include "game/input/IInputLoader.h"
#include "game/input/IInputSaver.h"
#include "game/input/InputConfiguration.h"
#include "game/input/InputEvent.h"
#include "game/input/InputTypes.h"
#include "game/input/SaveLoadParameters.h"
#include "game/input/ScanSettings.h"

namespace Korvex {

class InputConfigurationSet;

// The scene component that owns every input configuration, gives one to each of up to four
// local players, steps the assigned ones once per frame (before any other component: see
// kExecutionOrder) and answers queries by name. Nearly everything is static and acts on the one
// live manager, so any code can ask for input without holding a reference; without a live
// manager each static call writes one error line and gives a neutral result.
//
// [SECTIONS] life cycle · queries · assignment and lookup · scanning (InputManagerScan.cpp) ·
// the mapping file (InputManagerFile.cpp) · editing (InputManagerEditing.cpp) · device
// pass-through (InputManagerDevice.cpp)
class InputManager final : public engine::Component {
public:
    static constexpr int kExecutionOrder = std::numeric_limits<int>::min();
    static constexpr const char* kFileName = "input_config.xml";

    using RemoteUpdateDelegate = std::function<void(PlayerID)>;

    // Raised after a player was given another configuration.
    InputEvent<PlayerID> ConfigurationChanged;
    // Raised by SetConfigurationDirty with the configuration's name.
    InputEvent<const std::string&> ConfigurationDirty;
    // Raised after the mapping file was loaded / saved.
    InputEvent<> Loaded;
    InputEvent<> Saved;
    // Once per frame per player that has a configuration, after it was stepped: remote
    // controls push their values here, and queries later in the frame read them.
    InputEvent<PlayerID> RemoteUpdate;

    InputManager();
    ~InputManager() override;

    // --- designer data ------------------------------------------------------------------------
    const ConfigurationList& inputConfigurations() const { return *_inputConfigurations; }
    // Replaces the configurations as the editor would; they take effect at the next
    // initialisation (creation, Reinitialize, a load).
    void SetInputConfigurations(ConfigurationList configurations);
    const std::string& playerOneDefault() const { return _playerOneDefault; }
    void playerOneDefault(std::string name) { _playerOneDefault = std::move(name); }
    const std::string& playerTwoDefault() const { return _playerTwoDefault; }
    void playerTwoDefault(std::string name) { _playerTwoDefault = std::move(name); }
    const std::string& playerThreeDefault() const { return _playerThreeDefault; }
    void playerThreeDefault(std::string name) { _playerThreeDefault = std::move(name); }
    const std::string& playerFourDefault() const { return _playerFourDefault; }
    void playerFourDefault(std::string name) { _playerFourDefault = std::move(name); }
    bool dontDestroyOnLoad() const { return _dontDestroyOnLoad; }
    void dontDestroyOnLoad(bool value) { _dontDestroyOnLoad = value; }
    bool ignoreTimescale() const { return _ignoreTimescale; }
    void ignoreTimescale(bool value) { _ignoreTimescale = value; }
    // Shipped configurations (content "Input/..." files); copied in at creation when set.
    std::shared_ptr<InputConfigurationSet> configurationFile;

    // --- life cycle ---------------------------------------------------------------------------
    void Awake() override;
    void Update() override;
    // First of every physics step: tells each axis a step begins (see
    // AxisConfiguration::BeginPhysicsStep).
    void FixedUpdate() override;
    void OnDestroy() override;
    // The editor's re-entry after a code reload: the creation steps again when no manager is
    // registered, otherwise only the duplicate warning.
    void OnInitializeAfterScriptReload();

    // --- state --------------------------------------------------------------------------------
    static InputManager* Instance();
    static bool IsScanning();
    static bool IgnoreTimescale();
    static std::shared_ptr<InputConfiguration> CurrentConfiguration();
    static std::shared_ptr<InputConfiguration> PlayerOneConfiguration();
    static std::shared_ptr<InputConfiguration> PlayerTwoConfiguration();
    static std::shared_ptr<InputConfiguration> PlayerThreeConfiguration();
    static std::shared_ptr<InputConfiguration> PlayerFourConfiguration();

    // --- queries by name (no allocation on the found path) -------------------------------------
    static float GetAxis(std::string_view name, PlayerID playerID = PlayerID::One);
    static float GetAxisRaw(std::string_view name, PlayerID playerID = PlayerID::One);
    static bool GetButton(std::string_view name, PlayerID playerID = PlayerID::One);
    static bool GetButtonDown(std::string_view name, PlayerID playerID = PlayerID::One);
    static bool GetButtonUp(std::string_view name, PlayerID playerID = PlayerID::One);
    static bool AnyInput();
    static bool AnyInput(PlayerID playerID);
    static bool AnyInput(std::string_view inputConfigName);
    // The forms without a configuration name act on player One's configuration.
    static void SetRemoteAxisValue(std::string_view axisName, float value);
    static void SetRemoteAxisValue(std::string_view inputConfigName, std::string_view axisName,
                                   float value);
    static void SetRemoteButtonValue(std::string_view buttonName, bool down, bool justChanged);
    static void SetRemoteButtonValue(std::string_view inputConfigName, std::string_view buttonName,
                                     bool down, bool justChanged);

    // --- assignment and lookup ----------------------------------------------------------------
    static void Reinitialize();
    static void SetInputConfiguration(std::string_view name, PlayerID playerID = PlayerID::One);
    static void ResetInputConfiguration(PlayerID playerID);
    static std::shared_ptr<InputConfiguration> GetInputConfiguration(std::string_view name);
    static std::shared_ptr<InputConfiguration> GetInputConfiguration(PlayerID playerID);
    static std::shared_ptr<AxisConfiguration> GetAxisConfiguration(std::string_view inputConfigName,
                                                                   std::string_view axisName);
    static std::shared_ptr<AxisConfiguration> GetAxisConfiguration(PlayerID playerID,
                                                                   std::string_view axisName);

    // --- scanning (one scan at a time; see InputManagerScan.cpp) -------------------------------
    // Every started scan ends with exactly one final call: an accepted find, or the
    // nothing-found result (made while IsScanning still reads true). A manager destroyed during
    // a scan makes that call from its teardown, perhaps as the scene goes down, so a callback
    // should hold scene objects by Ref.
    static void StartScan(const ScanSettings& settings, ScanHandler scanHandler);
    static void StartKeyScan(KeyScanHandler scanHandler, float timeout,
                             std::string cancelScanButton = {}, ScanUserData userData = {});
    static void StartKeyboardButtonScan(KeyScanHandler scanHandler, float timeout,
                                        std::string cancelScanButton = {},
                                        ScanUserData userData = {});
    static void StartMouseAxisScan(AxisScanHandler scanHandler, float timeout,
                                   std::string cancelScanButton = {}, ScanUserData userData = {});
    static void StartJoystickButtonScan(KeyScanHandler scanHandler, std::optional<int> joystick,
                                        float timeout, std::string cancelScanButton = {},
                                        ScanUserData userData = {});
    static void StartJoystickAxisScan(AxisScanHandler scanHandler, std::optional<int> joystick,
                                      float timeout, std::string cancelScanButton = {},
                                      ScanUserData userData = {});
    static void CancelScan();

    // --- the mapping file (see InputManagerFile.cpp) -------------------------------------------
    // Each returns the error it also logs; empty on success (and for Load() without a file).
    static std::optional<InputFileError> Save();
    static std::optional<InputFileError> Save(const std::filesystem::path& filename);
    static std::optional<InputFileError> Save(IInputSaver* inputSaver);
    static std::optional<InputFileError> Load();
    static std::optional<InputFileError> Load(const std::filesystem::path& filename);
    // A failure leaves the configurations, the defaults and the players as they were.
    static std::optional<InputFileError> Load(IInputLoader* inputLoader);
    // The manager's own list (the same object) and its four default names.
    SaveLoadParameters GetSaveParameters() const;
    // Takes the parameters' list object and default names (initialisation follows separately).
    void Load(const SaveLoadParameters& parameters);

    // --- editing (see InputManagerEditing.cpp) -------------------------------------------------
    static std::shared_ptr<InputConfiguration> CreateInputConfiguration(std::string_view name);
    static bool DeleteInputConfiguration(std::string_view name);
    static std::shared_ptr<AxisConfiguration> CreateButton(std::string_view inputConfigName,
                                                           std::string_view buttonName,
                                                           InputKey primaryKey);
    static std::shared_ptr<AxisConfiguration> CreateButton(std::string_view inputConfigName,
                                                           std::string_view buttonName,
                                                           InputKey primaryKey,
                                                           InputKey secondaryKey);
    static std::shared_ptr<AxisConfiguration> CreateDigitalAxis(std::string_view inputConfigName,
                                                                std::string_view axisName,
                                                                InputKey positive,
                                                                InputKey negative, float gravity,
                                                                float sensitivity);
    static std::shared_ptr<AxisConfiguration> CreateDigitalAxis(
        std::string_view inputConfigName, std::string_view axisName, InputKey positive,
        InputKey negative, InputKey altPositive, InputKey altNegative, float gravity,
        float sensitivity);
    static std::shared_ptr<AxisConfiguration> CreateMouseAxis(std::string_view inputConfigName,
                                                              std::string_view axisName, int axis,
                                                              float sensitivity);
    static std::shared_ptr<AxisConfiguration> CreateAnalogAxis(std::string_view inputConfigName,
                                                               std::string_view axisName,
                                                               int joystick, int axis,
                                                               float sensitivity, float deadZone);
    static std::shared_ptr<AxisConfiguration> CreateRemoteAxis(std::string_view inputConfigName,
                                                               std::string_view axisName);
    static std::shared_ptr<AxisConfiguration> CreateRemoteButton(std::string_view inputConfigName,
                                                                 std::string_view buttonName);
    static std::shared_ptr<AxisConfiguration> CreateAnalogButton(std::string_view inputConfigName,
                                                                 std::string_view buttonName,
                                                                 int joystick, int axis);
    static std::shared_ptr<AxisConfiguration> CreateEmptyAxis(std::string_view inputConfigName,
                                                              std::string_view axisName);
    static bool DeleteAxisConfiguration(std::string_view inputConfigName,
                                        std::string_view axisName);
    static void SetConfigurationDirty(std::string_view inputConfigName);

    // --- device pass-through (see InputManagerDevice.cpp); no manager needed -------------------
    static engine::Vector3 acceleration();
    static int accelerationEventCount();
    static std::vector<engine::AccelerationEvent> accelerationEvents();
    static engine::AccelerationEvent GetAccelerationEvent(int index);
    static bool anyKey();
    static bool anyKeyDown();
    static engine::Compass compass();
    static engine::Gyroscope gyro();
    static engine::DeviceOrientation deviceOrientation();
    static std::string compositionString();
    static engine::Vector2 compositionCursorPos();
    static void compositionCursorPos(engine::Vector2 position);
    static engine::ImeCompositionMode imeCompositionMode();
    static void imeCompositionMode(engine::ImeCompositionMode mode);
    static bool imeIsSelected();
    static std::string inputString();
    static engine::Vector2 mousePosition();
    static bool mousePresent();
    static bool touchSupported();
    static int touchCount();
    static std::vector<engine::Touch> touches();
    static engine::Touch GetTouch(int index);
    static bool multiTouchEnabled();
    static void multiTouchEnabled(bool enabled);
    static bool compensateSensors();
    static void compensateSensors(bool compensate);
    static bool GetKey(InputKey key);
    static bool GetKeyDown(InputKey key);
    static bool GetKeyUp(InputKey key);
    static bool GetMouseButton(int index);
    static bool GetMouseButtonDown(int index);
    static bool GetMouseButtonUp(int index);
    static std::vector<std::string> GetJoystickNames();
    static void ResetInputAxes();

    // Registers the designer-visible fields with the type registry.
    static void RegisterType();

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <typename V>
    using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;
    using AxisMap = NameMap<std::shared_ptr<AxisConfiguration>>;

    // A player's configuration and the axis map its queries use, looked up again whenever the
    // tables change shape or the configuration is renamed.
    struct PlayerSlot {
        std::shared_ptr<InputConfiguration> configuration;
        const AxisMap* axes = nullptr;
        uint64_t tablesVersion = 0;
        std::string axesName;
    };

    void Initialize();
    void PopulateLookupTables();
    void TakeConfigurationFile();
    void TablesChanged() { ++_tablesVersion; }
    AxisConfiguration* FindPlayerAxis(PlayerID playerID, std::string_view name);
    AxisConfiguration* FindAxis(std::string_view inputConfigName, std::string_view axisName) const;
    // The player's slot; an always empty one for a value that names no player.
    PlayerSlot& Slot(PlayerID playerID);
    bool AnyInputOf(const InputConfiguration* configuration) const;
    // Where a create operation puts its record; empty (with the error logged) when the
    // configuration is missing or already has the name.
    struct AxisTarget {
        InputConfiguration* configuration = nullptr;
        AxisMap* axes = nullptr;
        explicit operator bool() const { return configuration != nullptr; }
    };
    AxisTarget FindAxisTarget(std::string_view inputConfigName, std::string_view axisName);
    static std::shared_ptr<AxisConfiguration> Commit(const AxisTarget& target,
                                                     std::shared_ptr<AxisConfiguration> axis);

    // Scanning.
    void ScanStep();
    void StopScan();
    bool OfferScanResult(ScanResult result);
    bool ScanKeys();
    bool ScanJoystickButtons();
    bool ScanJoystickAxes();
    bool ScanMouseAxes();
    float ScanClock() const;

    std::shared_ptr<ConfigurationList> _inputConfigurations;
    std::string _playerOneDefault;
    std::string _playerTwoDefault;
    std::string _playerThreeDefault;
    std::string _playerFourDefault;
    bool _dontDestroyOnLoad = false;
    bool _ignoreTimescale = false;

    std::array<PlayerSlot, kPlayerCount> _players;
    PlayerSlot _noPlayer;

    ScanHandler _scanHandler;
    ScanResult _scanResult;
    ScanFlags _scanFlags = ScanFlags::None;
    std::string _cancelScanButton;
    float _scanStartTime = 0.0f;
    float _scanTimeout = 0.0f;
    std::optional<int> _scanJoystick;
    std::any _scanUserData;
    // Counts scans started, so a scan started from inside a callback is not ended by the
    // clean-up of the scan that called the callback.
    uint64_t _scanSerial = 0;
    // The serial of the scan whose nothing-found call is running (0 for none), so a stop from
    // inside that call does not call it again.
    uint64_t _stoppingScan = 0;

    std::array<std::string, AxisConfiguration::MaxMouseAxes> _rawMouseAxes;
    std::vector<std::string> _rawJoystickAxes;
    std::vector<InputKey> _keys;
    NameMap<std::shared_ptr<InputConfiguration>> _configurationTable;
    NameMap<AxisMap> _axesTable;
    uint64_t _tablesVersion = 1;
    // A second manager that removed itself at creation; it does nothing until it is gone.
    bool _duplicate = false;
    // Set while the manager is torn down: its last scan is ending and no new one may start.
    bool _goingDown = false;
};

}  // namespace Korvex
