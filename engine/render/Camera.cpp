/*
 * Finds the main camera and converts between world, viewport and screen positions for a
 * perspective view. Projected points and rays share one scale, the tangent of half the vertical
 * field of view, widened by Aspect for x. The screen methods only rescale by the screen's pixel
 * size and leave the work to the viewport methods.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"

namespace engine {

Camera* Camera::Main() {
    for (Camera* c : FindObjectsOfType<Camera>()) {
        if (c->Enabled() && c->CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

float Camera::Aspect() const {
    const int h = Screen::Height();
    return h > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    // Rigid inverse: the camera's scale plays no part in what it sees.
    const Transform& t = GetTransform();
    const Quaternion inv = Quaternion::Inverse(t.Rotation());
    // Read right to left: the point is first moved relative to the camera, then turned.
    return Matrix4x4::Rotate(inv) * Matrix4x4::Translate(-t.Position());
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
    const float tanHalf = std::tan(fieldOfView * Mathf::kDeg2Rad * 0.5f);
    const float x = (v.x * 2.0f - 1.0f) * tanHalf * Aspect();
    const float y = (v.y * 2.0f - 1.0f) * tanHalf;
    const Transform& t = GetTransform();
    // The forward part is 1 before rotation, so scaling by nearClipPlane puts the origin on the
    // near plane for off-centre points too.
    const Vector3 dir = t.Rotation() * Vector3(x, y, 1.0f);
    // From the near plane, as the view itself starts there.
    return Ray(t.Position() + dir * nearClipPlane, dir);
}

Ray Camera::ScreenPointToRay(Vector3 p) const {
    return ViewportPointToRay({p.x / static_cast<float>(Screen::Width()),
                               p.y / static_cast<float>(Screen::Height()), p.z});
}

Vector3 Camera::WorldToViewportPoint(Vector3 worldPoint) const {
    const Vector3 local = WorldToCameraMatrix().MultiplyPoint3x4(worldPoint);
    const float tanHalf = std::tan(fieldOfView * Mathf::kDeg2Rad * 0.5f);
    // Level with the camera the division would blow up, so the centre is returned. Behind it z is
    // negative and x and y come out mirrored, so callers check z first.
    if (std::fabs(local.z) < 1e-6f) {
        return {0.5f, 0.5f, local.z};
    }
    const float x = local.x / (local.z * tanHalf * Aspect());
    const float y = local.y / (local.z * tanHalf);
    return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    const Vector3 v = WorldToViewportPoint(worldPoint);
    return {v.x * static_cast<float>(Screen::Width()), v.y * static_cast<float>(Screen::Height()),
            v.z};
}

}  // namespace engine
