/*
 * Turns look input into two accumulated target rotations, yaw for the body and pitch for the
 * camera, and writes them to the transforms directly or by smoothing. Init must run first, since
 * it seeds the targets and the base view that the zoom factor is measured against. Each look
 * update scales the input, limits the pitch, applies the rotations and finally refreshes the
 * pointer lock.
 */
#include "game/player/KdMouseLook.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "game/input/UInput.h"

namespace Korvex {

using engine::Quaternion;

void KdMouseLook::Init(engine::Transform& character, engine::Transform& camera) {
    m_CharacterTargetRot = character.LocalRotation();
    m_CameraTargetRot = camera.LocalRotation();
    const auto* view = camera.GetGameObject().GetComponent<engine::Camera>();
    m_baseFieldOfView = view ? view->fieldOfView : 0.0f;
}

// The ratio of the half-angle tangents is the inverse of the magnification. With a base of 60
// degrees and a view of 30, tan 15 / tan 30 is about 0.46, so turns run at a bit under half speed.
// A missing camera, an unset base or a view at least as wide as the base gives 1.
float KdMouseLook::ZoomFactor(const engine::Transform& camera) const {
    const auto* view = camera.GetGameObject().GetComponent<engine::Camera>();
    if (!view || m_baseFieldOfView <= 0.0f || view->fieldOfView >= m_baseFieldOfView) {
        return 1.0f;
    }
    const float toRadians = engine::Mathf::kDeg2Rad * 0.5f;
    // The floor of 1 degree keeps the factor above zero, so a tiny view cannot stop turning
    // altogether.
    return std::tan(std::max(view->fieldOfView, 1.0f) * toRadians) /
           std::tan(m_baseFieldOfView * toRadians);
}

void KdMouseLook::LookRotation(engine::Transform& character, engine::Transform& camera) {
    LookRotation(character, camera, {UInput::GetAxis("Mouse X"), UInput::GetAxis("Mouse Y")});
}

void KdMouseLook::LookRotation(engine::Transform& character, engine::Transform& camera,
                               engine::Vector2 axes) {
    const float zoom = ZoomFactor(camera);
    const float yRot = axes.x * XSensitivity * zoom;
    const float xRot = axes.y * YSensitivity * zoom;

    // The turn goes onto the stored target, not the transform, so input is not lost while
    // smoothing still lags behind.
    m_CharacterTargetRot *= Quaternion::Euler(0.0f, yRot, 0.0f);
    // A positive "Mouse Y" tilts the view up, which is a negative turn about x.
    float pitchTurn = -xRot;
    if (clampVerticalRotation) {
        // A fast flick turns further in one frame than the clamp can tell apart (past the pole
        // the view reads as looking the other way), so the turn itself stops at the limits.
        const float pitch = PitchOf(m_CameraTargetRot);
        // At a pitch of 80 with a turn of 20 and a maximum of 90, the sum of 100 is held to 90 and
        // the turn becomes 10.
        pitchTurn = engine::Mathf::Clamp(pitch + pitchTurn, MinimumX, MaximumX) - pitch;
    }
    m_CameraTargetRot *= Quaternion::Euler(pitchTurn, 0.0f, 0.0f);
    if (clampVerticalRotation) {
        m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);
    }

    // The clamp returns a quaternion with w = 1, which is not of unit length, so the targets are
    // normalised before they reach a transform.
    const Quaternion characterTarget = Quaternion::Normalize(m_CharacterTargetRot);
    const Quaternion cameraTarget = Quaternion::Normalize(m_CameraTargetRot);
    if (smooth) {
        // The share of the remaining angle covered this frame: a rate of 5 at 0.02 s gives 0.1.
        const float t = smoothTime * engine::Time::DeltaTime();
        character.SetLocalRotation(
            Quaternion::Slerp(character.LocalRotation(), characterTarget, t));
        camera.SetLocalRotation(Quaternion::Slerp(camera.LocalRotation(), cameraTarget, t));
    } else {
        character.SetLocalRotation(characterTarget);
        camera.SetLocalRotation(cameraTarget);
    }
    UpdateCursorLock();
}

// After a false value UpdateCursorLock does nothing, so later look updates leave the pointer free.
void KdMouseLook::SetCursorLock(bool value) {
    lockCursor = value;
    engine::Cursor::SetLockState(value ? engine::CursorLockMode::Locked
                                       : engine::CursorLockMode::None);
    engine::Cursor::SetVisible(!value);
}

void KdMouseLook::UpdateCursorLock() {
    if (lockCursor) {
        InternalLockUpdate();
    }
}

void KdMouseLook::InternalLockUpdate() {
    // The back key going down or coming up re-locks the pointer.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) ||
        engine::Input::GetKeyUp(engine::KeyCode::Escape)) {
        m_cursorIsLocked = true;
    }
    if (m_cursorIsLocked) {
        engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
        engine::Cursor::SetVisible(false);
    } else {
        engine::Cursor::SetLockState(engine::CursorLockMode::None);
        engine::Cursor::SetVisible(true);
    }
}

float KdMouseLook::PitchOf(Quaternion q) {
    // q and -q are the same rotation; with w >= 0 the angle is within (-180, 180].
    if (q.w < 0.0f) {
        q.x = -q.x;
        q.w = -q.w;
    }
    // For a pure x turn, x and w are the sine and cosine of half the angle: x = 0.5 and w = 0.866
    // give 60 degrees. The y and z parts are not read, so they need no sign change above.
    return 2.0f * engine::Mathf::kRad2Deg * std::atan2(q.x, q.w);
}

Quaternion KdMouseLook::ClampRotationAroundXAxis(Quaternion q) const {
    // Dividing by w makes x the tangent of half the pitch, which can be clamped in degrees and
    // converted back. A pitch of 100 with a maximum of 90 comes out as x = tan 45 = 1.
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    float angleX = 2.0f * engine::Mathf::kRad2Deg * std::atan(q.x);
    angleX = engine::Mathf::Clamp(angleX, MinimumX, MaximumX);
    q.x = std::tan(0.5f * engine::Mathf::kDeg2Rad * angleX);
    return q;
}

void KdMouseLook::Register(engine::TypeRegistry& registry) {
    registry.Record<KdMouseLook>("KdMouseLook")
        .Field("XSensitivity", &KdMouseLook::XSensitivity)
        .Field("YSensitivity", &KdMouseLook::YSensitivity)
        .Field("clampVerticalRotation", &KdMouseLook::clampVerticalRotation)
        .Field("MinimumX", &KdMouseLook::MinimumX)
        .Field("MaximumX", &KdMouseLook::MaximumX)
        .Field("smooth", &KdMouseLook::smooth)
        .Field("smoothTime", &KdMouseLook::smoothTime)
        .Field("lockCursor", &KdMouseLook::lockCursor);
}

}  // namespace Korvex
