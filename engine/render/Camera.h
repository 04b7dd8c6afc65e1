#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

// What a camera does with the picture before it draws: paint the sky, fill with the
// background colour, clear only depth (a weapon camera drawn over the scene), or nothing.
enum class CameraClearFlags : uint8_t { Skybox, SolidColor, Depth, Nothing };

// A perspective view along the object's forward axis. Screen points are in pixels from the
// bottom-left corner of the screen; viewport points run from 0 to 1.
class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Cameras draw from the lowest depth up.
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    // Layers drawn by this camera, one bit per layer; -1 draws every layer.
    int32_t cullingMask = -1;

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* Main();

    float Aspect() const;
    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 WorldToCameraMatrix() const;
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    Ray ViewportPointToRay(Vector3 viewportPoint) const;
    // z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
};

}  // namespace engine
