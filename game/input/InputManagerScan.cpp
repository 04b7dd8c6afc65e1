// The input scan: rebinding menus learn which key, button or axis the player presses now.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/DeviceInput.h"
#include "engine/device/KeyNames.h"
#include "engine/device/RawAxis.h"
#include "game/input/InputManager.h"

namespace Korvex {

using engine::Format;
using engine::Log;

namespace {

constexpr int32_t kFirstJoystickButton = 330;     // JoystickButton0
constexpr int32_t kFirstOwnJoystickButton = 350;  // Joystick1Button0
constexpr int kButtonsPerJoystick = 20;
constexpr int kJoysticksWithButtons = 8;

// A missing joystick passes because it stands for a scan over all of them; a given one is a
// zero-based index.
bool JoystickInRange(const std::optional<int>& joystick) {
    return !joystick || (*joystick >= 0 && *joystick < AxisConfiguration::MaxJoysticks);
}

bool NoScanManager(const char* operation) {
    if (InputManager::Instance()) {
        return false;
    }
    Log::Error(Format("{0}: there is no InputManager in the scene", operation));
    return true;
}

ScanHandler WrapKeyHandler(KeyScanHandler handler) {
    return [handler = std::move(handler)](const ScanResult& r) {
        static const ScanUserData kNone;
        // The pointer form of any_cast gives null instead of throwing when the stored type is not
        // ScanUserData; the handler then gets the empty kNone.
        const auto* data = std::any_cast<ScanUserData>(&r.userData);
        return handler(r.key, data ? *data : kNone);
    };
}

ScanHandler WrapAxisHandler(AxisScanHandler handler, bool joystickAxis) {
    return [handler = std::move(handler), joystickAxis](const ScanResult& r) {
        static const ScanUserData kNone;
        const auto* data = std::any_cast<ScanUserData>(&r.userData);
        return handler(joystickAxis ? r.joystickAxis : r.mouseAxis, data ? *data : kNone);
    };
}

}  // namespace

// The start time and the timeout test in ScanStep must both come from this clock, or their
// difference would mean nothing.
float InputManager::ScanClock() const {
    return _ignoreTimescale ? engine::Time::RealtimeSinceStartup() : engine::Time::GameTime();
}

// Every check comes before the running scan is touched, so a refused request leaves that scan
// going. The more specific Start methods all end here.
void InputManager::StartScan(const ScanSettings& settings, ScanHandler scanHandler) {
    if (NoScanManager("StartScan")) {
        return;
    }
    if (!JoystickInRange(settings.joystick)) {
        Log::Error("Joystick is out of range. Cannot start scan.");
        return;
    }
    if (!scanHandler) {
        Log::Error("A scan needs a callback. Cannot start scan.");
        return;
    }
    InputManager& m = *Instance();
    if (m._goingDown) {
        Log::Error("The InputManager is being destroyed. Cannot start scan.");
        return;
    }
    // The scan being replaced still gets its final empty result. When this call comes from that
    // scan's own stop callback, StopScan returns at once and the new scan takes over.
    if (m._scanFlags != ScanFlags::None) {
        m.StopScan();
    }
    // The new number lets a StopScan or OfferScanResult further up the call stack notice, once its
    // callback returns, that the scan it was serving has been replaced.
    ++m._scanSerial;
    m._scanTimeout = settings.timeout;
    m._scanFlags = settings.scanFlags;
    m._scanStartTime = m.ScanClock();
    m._cancelScanButton = settings.cancelScanButton;
    m._scanJoystick = settings.joystick;
    m._scanUserData = settings.userData;
    m._scanHandler = std::move(scanHandler);
}

void InputManager::StartKeyScan(KeyScanHandler scanHandler, float timeout,
                                std::string cancelScanButton, ScanUserData userData) {
    // An empty handler must be caught here: once wrapped in a lambda it would no longer look empty
    // to the check in StartScan, and calling it would fail.
    if (NoScanManager("StartKeyScan") || !scanHandler) {
        return;
    }
    StartScan({ScanFlags::Key | ScanFlags::JoystickButton, std::nullopt, timeout,
               std::move(cancelScanButton), std::move(userData)},
              WrapKeyHandler(std::move(scanHandler)));
}

void InputManager::StartKeyboardButtonScan(KeyScanHandler scanHandler, float timeout,
                                           std::string cancelScanButton, ScanUserData userData) {
    if (NoScanManager("StartKeyboardButtonScan") || !scanHandler) {
        return;
    }
    StartScan(
        {ScanFlags::Key, std::nullopt, timeout, std::move(cancelScanButton), std::move(userData)},
        WrapKeyHandler(std::move(scanHandler)));
}

void InputManager::StartMouseAxisScan(AxisScanHandler scanHandler, float timeout,
                                      std::string cancelScanButton, ScanUserData userData) {
    if (NoScanManager("StartMouseAxisScan") || !scanHandler) {
        return;
    }
    StartScan({ScanFlags::MouseAxis, std::nullopt, timeout, std::move(cancelScanButton),
               std::move(userData)},
              WrapAxisHandler(std::move(scanHandler), false));
}

void InputManager::StartJoystickButtonScan(KeyScanHandler scanHandler, std::optional<int> joystick,
                                           float timeout, std::string cancelScanButton,
                                           ScanUserData userData) {
    if (NoScanManager("StartJoystickButtonScan")) {
        return;
    }
    if (!JoystickInRange(joystick)) {
        Log::Error("Joystick is out of range. Cannot start joystick button scan.");
        return;
    }
    if (!scanHandler) {
        return;
    }
    StartScan({ScanFlags::JoystickButton, joystick, timeout, std::move(cancelScanButton),
               std::move(userData)},
              WrapKeyHandler(std::move(scanHandler)));
}

void InputManager::StartJoystickAxisScan(AxisScanHandler scanHandler, std::optional<int> joystick,
                                         float timeout, std::string cancelScanButton,
                                         ScanUserData userData) {
    if (NoScanManager("StartJoystickAxisScan")) {
        return;
    }
    if (!JoystickInRange(joystick)) {
        Log::Error("Joystick is out of range. Cannot start joystick axis scan.");
        return;
    }
    if (!scanHandler) {
        return;
    }
    StartScan({ScanFlags::JoystickAxis, joystick, timeout, std::move(cancelScanButton),
               std::move(userData)},
              WrapAxisHandler(std::move(scanHandler), true));
}

void InputManager::CancelScan() {
    if (NoScanManager("CancelScan")) {
        return;
    }
    InputManager& m = *Instance();
    if (m._scanFlags != ScanFlags::None) {
        m.StopScan();
    }
}

// The scan still runs while its callback hears that nothing was found (IsScanning reads true
// in there) and is cleared afterwards. A cancel from inside that call has nothing more to stop,
// and a scan the callback starts is the running one afterwards.
void InputManager::StopScan() {
    const uint64_t serial = _scanSerial;
    // A cancel made inside the final callback arrives here with the same serial and must not call
    // that callback again.
    if (_stoppingScan == serial) {
        return;
    }
    // The callback may start another scan and cancel that too, which nests this method. While scan
    // 4 is stopping, the inner call sets 5 and puts 4 back on its way out.
    const uint64_t outer = _stoppingScan;
    _stoppingScan = serial;
    // Held here: the callback may replace the scan (and with it _scanHandler) while it runs.
    const ScanHandler handler = _scanHandler;
    _scanResult = ScanResult{};
    _scanResult.userData = _scanUserData;
    if (handler) {
        // The callback gets a copy, since a nested stop overwrites _scanResult while the argument
        // may still be in use.
        const ScanResult nothing = _scanResult;
        handler(nothing);
    }
    _stoppingScan = outer;
    // If the callback started another scan, these fields already belong to it, and clearing them
    // would end it.
    if (serial == _scanSerial) {
        _scanHandler = nullptr;
        _scanFlags = ScanFlags::None;
        _scanJoystick.reset();
    }
}

// True when the search must end: the find was accepted, or the callback stopped this scan or
// started another one.
bool InputManager::OfferScanResult(ScanResult result) {
    result.userData = _scanUserData;
    _scanResult = result;
    const uint64_t serial = _scanSerial;
    // Held here: the callback may replace the scan (and with it _scanHandler) while it runs.
    const ScanHandler handler = _scanHandler;
    const bool accepted = handler(result);
    // This comes before the test of the callback's answer, because that answer does not apply to a
    // scan started meanwhile. A cancel inside the callback shows as flags of None; it has already
    // called the handler a second time with an empty result.
    if (serial != _scanSerial || _scanFlags == ScanFlags::None) {
        return true;
    }
    if (accepted) {
        _scanHandler = nullptr;
        _scanFlags = ScanFlags::None;
        _scanJoystick.reset();
        return true;
    }
    // A refused find keeps the scan running, and the search goes on with the next key, button or
    // axis in the same step.
    return false;
}

void InputManager::ScanStep() {
    const float now = ScanClock();
    // Cancel and timeout come before the searches, so an input pressed together with the cancel
    // button is not offered. With a start at 10 and a timeout of 5, a step at 14 still searches
    // and one at 15 stops; a timeout of 0 stops at the first step. The cancel button is looked up
    // for player One, whoever is rebinding.
    if ((!_cancelScanButton.empty() && GetButtonDown(_cancelScanButton, PlayerID::One)) ||
        now - _scanStartTime >= _scanTimeout) {
        if (_scanFlags != ScanFlags::None) {
            StopScan();
        }
        return;
    }
    // One copy serves the whole step: a search that returns false means the same scan is still
    // running. After true the step must end, as the fields may belong to another scan.
    const ScanFlags flags = _scanFlags;
    if (HasFlag(flags, ScanFlags::Key) && ScanKeys()) {
        return;
    }
    if (HasFlag(flags, ScanFlags::JoystickButton) && ScanJoystickButtons()) {
        return;
    }
    if (HasFlag(flags, ScanFlags::JoystickAxis) && ScanJoystickAxes()) {
        return;
    }
    if (HasFlag(flags, ScanFlags::MouseAxis)) {
        ScanMouseAxes();
    }
}

// Keyboard keys and the mouse buttons: every code below the first joystick button.
bool InputManager::ScanKeys() {
    const engine::DeviceInput* device = engine::DeviceInput::Current();
    // Without a device nothing can be offered, and the scan stays open until it is cancelled or
    // times out.
    if (!device) {
        return false;
    }
    for (InputKey key : _keys) {
        // This leaves the loop instead of skipping one entry, so it relies on _keys listing the
        // codes below 330 ahead of the joystick codes.
        if (static_cast<int32_t>(key) >= kFirstJoystickButton) {
            break;
        }
        if (key != InputKey::None && device->GetKeyDown(key)) {
            ScanResult r;
            r.scanFlags = ScanFlags::Key;
            r.key = key;
            if (OfferScanResult(std::move(r))) {
                return true;
            }
        }
    }
    return false;
}

// Joysticks 8 to 10 have no button codes, so a scan restricted to one of them finds no button.
bool InputManager::ScanJoystickButtons() {
    const engine::DeviceInput* device = engine::DeviceInput::Current();
    if (!device) {
        return false;
    }
    int first = kFirstOwnJoystickButton;
    int last = kFirstOwnJoystickButton + kJoysticksWithButtons * kButtonsPerJoystick - 1;
    if (_scanJoystick) {
        if (*_scanJoystick >= kJoysticksWithButtons) {
            return false;
        }
        // Joystick 2 gives 350 + 20 * 2 = 390 up to 409; without a restriction the range is 350 to
        // 509.
        first = kFirstOwnJoystickButton + kButtonsPerJoystick * *_scanJoystick;
        last = first + kButtonsPerJoystick - 1;
    }
    const std::optional<int> restriction = _scanJoystick;
    for (int code = first; code <= last; ++code) {
        if (!device->GetKeyDown(static_cast<InputKey>(code))) {
            continue;
        }
        ScanResult r;
        r.scanFlags = ScanFlags::JoystickButton;
        if (restriction) {
            r.key = static_cast<InputKey>(code);
            r.joystick = *restriction;
        } else {
            const int offset = code - kFirstOwnJoystickButton;
            // Folds the code of one joystick's button into the code shared by all joysticks: 393
            // has offset 43, 43 % 20 is 3, so the key is 333. The restricted branch keeps the
            // joystick's own code.
            r.key = static_cast<InputKey>(kFirstJoystickButton + offset % kButtonsPerJoystick);
            r.joystick = offset / kButtonsPerJoystick + 1;
        }
        if (OfferScanResult(std::move(r))) {
            return true;
        }
    }
    return false;
}

bool InputManager::ScanJoystickAxes() {
    const engine::DeviceInput* device = engine::DeviceInput::Current();
    if (!device) {
        return false;
    }
    constexpr int kAxes = AxisConfiguration::MaxJoystickAxes;
    int first = 0;
    int end = static_cast<int>(_rawJoystickAxes.size());
    if (_scanJoystick) {
        first = kAxes * *_scanJoystick;
        end = first + kAxes;
    }
    for (int index = first; index < end; ++index) {
        // The axes are numbered in one row, joystick after joystick. If each had 10 axes, index 23
        // would be axis 3 of joystick 2.
        const engine::RawAxis raw{engine::RawAxis::Kind::Joystick, index / kAxes, index % kAxes};
        const float value = device->GetAxisRaw(raw);
        // Only full deflection counts, so a stick resting at 0.1 or pushed to 0.6 is ignored. Both
        // directions pass, and joystickAxisValue keeps the sign.
        if (std::fabs(value) < 1.0f) {
            continue;
        }
        ScanResult r;
        r.scanFlags = ScanFlags::JoystickAxis;
        r.joystick = index / kAxes;
        r.joystickAxis = index % kAxes;
        r.joystickAxisValue = value;
        if (OfferScanResult(std::move(r))) {
            return true;
        }
    }
    return false;
}

bool InputManager::ScanMouseAxes() {
    const engine::DeviceInput* device = engine::DeviceInput::Current();
    if (!device) {
        return false;
    }
    for (int i = 0; i < AxisConfiguration::MaxMouseAxes; ++i) {
        const float value = device->GetAxis(engine::RawAxis{engine::RawAxis::Kind::Mouse, 0, i});
        // Any movement is enough here, unlike for a joystick axis. When several axes moved, the
        // lowest index is offered first.
        if (value == 0.0f) {
            continue;
        }
        ScanResult r;
        r.scanFlags = ScanFlags::MouseAxis;
        r.mouseAxis = i;
        if (OfferScanResult(std::move(r))) {
            return true;
        }
    }
    return false;
}

}  // namespace Korvex
