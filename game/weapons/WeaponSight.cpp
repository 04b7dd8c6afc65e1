/*
 * Drives aiming from a single weight between 0 and 1 that moves a step each frame towards raised
 * or lowered. The model's pose, the camera's zoom and the scope picture all follow from that
 * weight, after it is updated. The camera's view is borrowed: it is remembered when zooming begins
 * and given back when the weight returns to 0 or the component is disabled.
 */
#include "game/weapons/WeaponSight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "game/level/PlaySettings.h"
#include "game/level/Ui_Man.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace Korvex {

namespace {

// Eases in and out, so the view does not jolt at either end of a raise.
float Ease(float t) {
    // Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with flat ends: 0.25 gives about 0.16.
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void WeaponSight::OnEnable() {
    m_camera = GetComponentInParent<engine::Camera>();
    m_reload = GetComponent<WeaponReloadSystem>();
    m_weight = 0.0f;
    // Makes the first frame take the model's current pose as the animated one, whatever was
    // written before.
    m_placed = false;
}

bool WeaponSight::WantsToAim() const {
    const WeaponReloadSystem* reload = m_reload.Get();
    // A weapon without a reload system can always aim. A reload that begins while aiming lowers
    // the sight.
    return range::Ui_Man::isaim && !(reload && reload->IsReloading());
}

void WeaponSight::LateUpdate() {
    const float target = WantsToAim() ? 1.0f : 0.0f;
    // At 0.15 s, a frame of 0.015 s moves the weight by 0.1. A time of zero or less completes the
    // move in one frame.
    const float step = aimTime > 0.0f ? engine::Time::DeltaTime() / aimTime : 1.0f;
    // Clamping to the target makes the weight land exactly on 0 or 1, which the scope and the
    // zoom's release test for.
    m_weight =
        target > m_weight ? std::min(target, m_weight + step) : std::max(target, m_weight - step);
    PlaceModel();
    ApplyZoom();
    ShowScope(scope && m_weight >= 1.0f);
}

void WeaponSight::PlaceModel() {
    engine::GameObject* part = model.Get();
    if (!part) {
        return;
    }
    engine::Transform& pose = part->GetTransform();
    // The animator poses the model each frame it runs; a frame it did not leaves our own pose,
    // which must not be blended again.
    const bool posedSince = !m_placed || pose.LocalPosition() != m_writtenPosition ||
                            pose.LocalRotation() != m_writtenRotation;
    if (posedSince) {
        m_animatedPosition = pose.LocalPosition();
        m_animatedRotation = pose.LocalRotation();
    }
    engine::Vector3 position = m_animatedPosition;
    engine::Quaternion rotation = m_animatedRotation;
    if (m_weight > 0.0f) {
        // Where the sight point sits on the model, with the model square to the view.
        engine::Vector3 offset;
        if (const engine::GameObject* sight = sightPoint.Get()) {
            // The inverse transform takes the model's scale out, so it is multiplied back in to
            // get an offset in the parent's units.
            const engine::Vector3 local =
                pose.InverseTransformPoint(sight->GetTransform().Position());
            offset = engine::Vector3::Scale(local, pose.LocalScale());
        }
        // Cancels the offset sideways and in height. An offset of (0.1, 0.2, 0.4) with a distance
        // of 0.6 puts the model at (-0.1, -0.2, 0.2) and the sight point at (0, 0, 0.6).
        const engine::Vector3 raised{-offset.x, -offset.y, sightDistance - offset.z};
        const float t = Ease(m_weight);
        position = engine::Vector3::Lerp(m_animatedPosition, raised, t);
        rotation = engine::Quaternion::Slerp(m_animatedRotation, engine::Quaternion::Identity(), t);
    }
    pose.SetLocalPosition(position);
    pose.SetLocalRotation(rotation);
    // Read back from the transform, so that next frame's exact comparison is against the values it
    // really reports.
    m_writtenPosition = pose.LocalPosition();
    m_writtenRotation = pose.LocalRotation();
    m_placed = true;
}

float WeaponSight::AimedFieldOfView(float view) const {
    // `fieldOfView` is set against the shipped view; a player's wider or narrower view keeps
    // the sight's magnification (the ratio of the half-angles' tangents), not its angle.
    const float reference = range::PlaySettings::kFieldOfViewDefault;
    if (std::fabs(view - reference) < 0.01f) {
        return fieldOfView;
    }
    const float half = engine::Mathf::kDeg2Rad * 0.5f;
    // For example, with a reference of 60 degrees and an aimed view of 30, the magnification is
    // about 2.15, and a player's view of 90 narrows to about 50.
    const float magnification = std::tan(reference * half) / std::tan(fieldOfView * half);
    return 2.0f * engine::Mathf::kRad2Deg * std::atan(std::tan(view * half) / magnification);
}

void WeaponSight::ApplyZoom() {
    engine::Camera* camera = m_camera.Get();
    if (!camera || fieldOfView <= 0.0f) {
        return;
    }
    if (m_weight <= 0.0f) {
        // Restored once, then left alone, so changes made to the view while the sight is down are
        // not overwritten.
        if (m_zoomed) {
            camera->fieldOfView = m_baseFieldOfView;
            m_zoomed = false;
        }
        return;
    }
    // Taken only at the start of a raise. Taken every frame, it would pick up the already narrowed
    // view and zoom in further each time.
    if (!m_zoomed) {
        m_baseFieldOfView = camera->fieldOfView;
        m_zoomed = true;
    }
    camera->fieldOfView =
        engine::Mathf::Lerp(m_baseFieldOfView, AimedFieldOfView(m_baseFieldOfView), Ease(m_weight));
}

void WeaponSight::ShowScope(bool shown) {
    // Acts only on a change, so the model's active state is not forced every frame.
    if (shown == m_scopeShown) {
        return;
    }
    m_scopeShown = shown;
    if (engine::GameObject* picture = scope.Get()) {
        picture->SetActive(shown);
    }
    if (engine::GameObject* part = model.Get()) {
        part->SetActive(!shown);
    }
}

// Skips the gradual lowering, since no further LateUpdate can be counted on to finish it once the
// component is disabled.
void WeaponSight::EndAiming() {
    m_weight = 0.0f;
    if (m_zoomed) {
        if (engine::Camera* camera = m_camera.Get()) {
            camera->fieldOfView = m_baseFieldOfView;
        }
        m_zoomed = false;
    }
    ShowScope(false);
}

void WeaponSight::OnDisable() {
    EndAiming();
}

void WeaponSight::Register(engine::TypeRegistry& registry) {
    registry.Component<WeaponSight>("WeaponSight")
        .Field("model", &WeaponSight::model)
        .Field("sightPoint", &WeaponSight::sightPoint)
        .Field("sightDistance", &WeaponSight::sightDistance)
        .Field("fieldOfView", &WeaponSight::fieldOfView)
        .Field("aimTime", &WeaponSight::aimTime)
        .Field("scope", &WeaponSight::scope);
}

}  // namespace Korvex
