#include "game/level/TargetFall.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/Roted_obj.h"
#include "game/level/obj_rotator.h"
#include "game/level/rotate.h"

namespace range {

TargetFall& TargetFall::On(engine::Transform& turned) {
    engine::GameObject& go = turned.GetGameObject();
    TargetFall* fall = go.GetComponent<TargetFall>();
    if (!fall) {
        fall = go.AddComponent<TargetFall>();
    }
    return *fall;
}

TargetFall& TargetFall::AfterTurn(engine::Transform& turned, float degrees) {
    TargetFall& fall = On(turned);
    // A hinge turned again while its first fall runs: the first one ends where it lies now.
    fall.Finish();
    fall.m_turnPending = false;
    fall.m_degrees = degrees;
    fall.StopSpinners();
    fall.BeginFall();
    return fall;
}

TargetFall& TargetFall::Topple(engine::Transform& target) {
    TargetFall& fall = On(target);
    // Stopped where it was hit, as its animation is.
    fall.StopSpinners();
    if (!fall.Falling()) {
        fall.m_turnPending = true;
    }
    return fall;
}

float TargetFall::Progress(float seconds) {
    const float u = std::clamp(seconds / kFallSeconds, 0.0f, 1.0f);
    return u * (kKick + (1.0f - kKick) * u);
}

void TargetFall::LieDown() {
    m_turnPending = false;
    m_degrees = kFallDegrees;
    GetTransform().Rotate(engine::Vector3::Right(), m_degrees, engine::Space::Self);
    BeginFall();
}

void TargetFall::StopSpinners() {
    engine::GameObject& go = GetGameObject();
    if (auto* spinner = go.GetComponent<Roted_obj>()) {
        spinner->SetEnabled(false);
    }
    if (auto* spinner = go.GetComponent<obj_rotator>()) {
        spinner->SetEnabled(false);
    }
    if (auto* spinner = go.GetComponent<rotate>()) {
        spinner->SetEnabled(false);
    }
}

void TargetFall::BeginFall() {
    m_parts.clear();
    for (engine::Transform* child : GetTransform().Children()) {
        m_parts.push_back({engine::Ref<engine::Transform>(child), child->LocalPosition(),
                           child->LocalRotation()});
    }
    m_seconds = 0.0f;
    m_falling = true;
    Pose(0.0f);
}

void TargetFall::Pose(float progress) {
    // Undoing the part of the turn not yet fallen, about the object's origin: its base.
    const engine::Quaternion back =
        engine::Quaternion::AngleAxis(-m_degrees * (1.0f - progress), engine::Vector3::Right());
    for (const Part& part : m_parts) {
        if (engine::Transform* t = part.transform.Get()) {
            t->SetLocalPosition(back * part.position);
            t->SetLocalRotation(back * part.rotation);
        }
    }
}

void TargetFall::Update() {
    // A component added by the hit takes its first step in the next frame: the hit frame
    // shows the target stopped where it was hit, and it lies down from this one on.
    if (m_turnPending) {
        LieDown();
    }
    if (!m_falling) {
        return;
    }
    m_seconds += engine::Time::DeltaTime();
    const float progress = Progress(m_seconds);
    if (progress < 1.0f) {
        Pose(progress);
    } else {
        Finish();
    }
}

void TargetFall::Finish() {
    if (!m_falling) {
        return;
    }
    m_falling = false;
    // Exactly where the turn put them, with no rounding left from the swing.
    for (const Part& part : m_parts) {
        if (engine::Transform* t = part.transform.Get()) {
            t->SetLocalPosition(part.position);
            t->SetLocalRotation(part.rotation);
        }
    }
    m_parts.clear();
}

void TargetFall::OnDisable() {
    Finish();
}

void TargetFall::Register(engine::TypeRegistry& registry) {
    registry.Component<TargetFall>("TargetFall");
}

}  // namespace range
