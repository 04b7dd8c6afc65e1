/*
 * Declares a purely static facade over device input, so game code can poll keys, pointer, axes,
 * touches, sensors and text without holding a device object. Results come back by value, so a
 * caller may keep them after the device changes or goes away.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/device/KeyCode.h"
#include "engine/device/Sensors.h"
#include "engine/device/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Static access to the running runtime's device input. Without a DeviceInput module every
// query reads as nothing pressed, nothing moving.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    static bool AnyKeyDown();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 MousePosition();
    static Vector2 MouseScrollDelta();
    static bool MousePresent();
    static float GetAxis(std::string_view rawAxisName);
    static float GetAxisRaw(std::string_view rawAxisName);
    static int TouchCount();
    static Touch GetTouch(int index);
    // Builds a list for the caller on each call; fetch it once before a loop, not in the loop's
    // condition.
    static std::vector<Touch> Touches();
    static bool TouchSupported();
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    static Vector3 Acceleration();
    static int AccelerationEventCount();
    static std::vector<AccelerationEvent> AccelerationEvents();
    static AccelerationEvent GetAccelerationEvent(int index);
    static Gyroscope Gyro();
    static Compass GetCompass();
    static DeviceOrientation Orientation();
    // False also when there is no device, so it does not prove that compensation was switched off.
    static bool CompensateSensors();
    static void SetCompensateSensors(bool compensate);
    static std::string InputString();
    static std::string CompositionString();
    static Vector2 CompositionCursorPos();
    static void SetCompositionCursorPos(Vector2 position);
    // Reads Auto after SetImeMode(On) if no device was there to take the setting.
    static ImeCompositionMode ImeMode();
    static void SetImeMode(ImeCompositionMode mode);
    static bool ImeIsSelected();
    static std::vector<std::string> GetJoystickNames();
    static void ResetInputAxes();
};

}  // namespace engine
