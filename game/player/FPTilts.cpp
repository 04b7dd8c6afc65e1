#include "game/player/FPTilts.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "game/input/UInput.h"
#include "game/player/KdMouseLook.h"

namespace Korvex {

namespace {

// Spherical interpolation of two position vectors: the direction turns along the great circle
// and the length changes linearly.
engine::Vector3 Slerp(engine::Vector3 from, engine::Vector3 to, float t) {
    t = engine::Mathf::Clamp01(t);
    const float fromLength = from.Magnitude();
    const float toLength = to.Magnitude();
    if (fromLength == 0.0f || toLength == 0.0f) {
        return engine::Vector3::Lerp(from, to, t);
    }
    const engine::Vector3 a = from / fromLength;
    const engine::Vector3 b = to / toLength;
    const float length = fromLength + (toLength - fromLength) * t;
    const float cosine = engine::Mathf::Clamp(engine::Vector3::Dot(a, b), -1.0f, 1.0f);
    const float theta = std::acos(cosine) * t;
    engine::Vector3 across = b - a * cosine;
    if (across.SqrMagnitude() < 1e-12f) {
        // Parallel, or opposite with no plane to turn in.
        return engine::Vector3::Lerp(a, b, t).Normalized() * length;
    }
    across = across.Normalized();
    return (a * std::cos(theta) + across * std::sin(theta)) * length;
}

}  // namespace

void FPTilts::Init(KdMouseLook& look, engine::Transform& eye, engine::Vector3 original) {
    mouseLook = &look;
    camera = &eye;
    originalCameraPosition = original;
}

void FPTilts::UpdateTilts() {
    engine::Transform* eye = camera.Get();
    if (!mouseLook || !eye) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    const engine::Quaternion start = mouseLook->CameraTargetRot();
    // Two quaternion components read as angles in degrees.
    const engine::Quaternion rest = engine::Quaternion::Euler(start.x, start.y, 0.0f);

    if (UInput::GetButtonDown("TiltRight")) {
        engine::Quaternion q = mouseLook->CameraTargetRot();
        q.z = engine::Mathf::MoveTowards(q.z, -angle, maxDelta * dt);
        mouseLook->CameraTargetRot(q);
    }
    if (UInput::GetButtonUp("TiltRight")) {
        mouseLook->CameraTargetRot(rest);
    }
    if (UInput::GetButtonDown("TiltLeft")) {
        engine::Quaternion q = mouseLook->CameraTargetRot();
        q.z = engine::Mathf::MoveTowards(q.z, angle, maxDelta * dt);
        mouseLook->CameraTargetRot(q);
    }
    if (UInput::GetButtonUp("TiltLeft")) {
        mouseLook->CameraTargetRot(rest);
    }

    const bool right = UInput::GetButton("TiltRight");
    const bool left = UInput::GetButton("TiltLeft");
    if (right) {
        const engine::Vector3 p = eye->LocalPosition();
        eye->SetLocalPosition(engine::Vector3::Lerp(p, {outputRange, p.y, p.z}, smooth * dt));
    }
    if (left) {
        const engine::Vector3 p = eye->LocalPosition();
        eye->SetLocalPosition(engine::Vector3::Lerp(p, {-outputRange, p.y, p.z}, smooth * dt));
    }
    if (!right && !left) {
        const engine::Vector3 p = eye->LocalPosition();
        if (p != originalCameraPosition) {
            eye->SetLocalPosition(Slerp(p, originalCameraPosition, smooth * dt));
        }
    }
}

void FPTilts::Register(engine::TypeRegistry& registry) {
    registry.Record<FPTilts>("FPTilts")
        .Field("angle", &FPTilts::angle)
        .Field("maxDelta", &FPTilts::maxDelta)
        .Field("outputRange", &FPTilts::outputRange)
        .Field("smooth", &FPTilts::smooth);
}

}  // namespace Korvex
