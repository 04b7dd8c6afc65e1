#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"

namespace engine {
class Transform;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// The look state of a first-person controller: turns the body about the vertical axis and the
// camera about its horizontal axis from the "Mouse X" and "Mouse Y" axes, with an optional pitch
// clamp and smoothing, and keeps the pointer locked while `lockCursor` is set. The owning
// controller decides when a look update runs. While the camera's view is narrower than it was
// at Init (aiming through a sight), turns are slower by as much as the view is magnified.
class KdMouseLook {
public:
    // Degrees of yaw and pitch per unit of "Mouse X" and "Mouse Y".
    float XSensitivity = 2.0f;
    float YSensitivity = 2.0f;
    bool clampVerticalRotation = true;
    // Pitch limits in degrees.
    float MinimumX = -90.0f;
    float MaximumX = 90.0f;
    bool smooth = false;
    // Approach rate per second when smoothing.
    float smoothTime = 5.0f;
    bool lockCursor = true;

    // Takes both current local rotations as the targets.
    void Init(engine::Transform& character, engine::Transform& camera);
    void LookRotation(engine::Transform& character, engine::Transform& camera);
    // The same turn from given look-axis values (x sideways, y up) instead of "Mouse X" and
    // "Mouse Y": the fingers a phone player looks with.
    void LookRotation(engine::Transform& character, engine::Transform& camera,
                      engine::Vector2 axes);
    // Sets `lockCursor` and applies the pointer state at once.
    void SetCursorLock(bool value);
    void UpdateCursorLock();

    engine::Quaternion CharacterTargetRot() const { return m_CharacterTargetRot; }
    // The camera's target; leaning writes it too.
    engine::Quaternion CameraTargetRot() const { return m_CameraTargetRot; }
    void CameraTargetRot(engine::Quaternion value) { m_CameraTargetRot = value; }
    bool CursorIsLocked() const { return m_cursorIsLocked; }
    // The unzoomed view that turns are measured against: the player chose another one.
    void BaseFieldOfView(float degrees) { m_baseFieldOfView = degrees; }

    static void Register(engine::TypeRegistry& registry);

private:
    // The pitch of `q` held within [MinimumX, MaximumX]. The result has w = 1 and is not
    // normalised; it is normalised where it becomes a rotation.
    engine::Quaternion ClampRotationAroundXAxis(engine::Quaternion q) const;
    // The turn about x of a rotation with no other turn, in degrees (-180 to 180).
    static float PitchOf(engine::Quaternion q);
    // 1, or less while the camera's view is narrowed.
    float ZoomFactor(const engine::Transform& camera) const;
    void InternalLockUpdate();

    engine::Quaternion m_CharacterTargetRot;
    engine::Quaternion m_CameraTargetRot;
    bool m_cursorIsLocked = true;
    // The camera's field of view at Init; 0 without a camera.
    float m_baseFieldOfView = 0.0f;
};

}  // namespace Korvex
