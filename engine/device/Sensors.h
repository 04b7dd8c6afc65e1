#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class DeviceOrientation : uint8_t {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    FaceUp,
    FaceDown
};

// Whether the platform's text composition (input method) is used for typed text.
enum class ImeCompositionMode : uint8_t { Auto, On, Off };

// One accelerometer reading of a frame, in units of g; a phone may report several per frame.
struct AccelerationEvent {
    Vector3 acceleration;
    float deltaTime = 0.0f;  // seconds the reading covers
};

// The gyroscope as a phone reports it; a desktop has none, so it reads as switched off and still.
struct Gyroscope {
    bool enabled = false;
    Vector3 rotationRate;          // radians per second
    Vector3 rotationRateUnbiased;  // radians per second
    Vector3 gravity{0.0f, 0.0f, -1.0f};
    Vector3 userAcceleration;
    Quaternion attitude;
    float updateInterval = 0.0f;  // seconds
};

// The compass; neutral (off, heading 0) on a desktop.
struct Compass {
    bool enabled = false;
    float magneticHeading = 0.0f;  // degrees
    float trueHeading = 0.0f;      // degrees
    float headingAccuracy = 0.0f;  // degrees
    Vector3 rawVector;             // microteslas
    double timestamp = 0.0;        // seconds
};

}  // namespace engine
