/*
 * Leans the view through two separate effects. Key presses and releases change the mouse look's
 * camera target rotation, while held keys slide the eye sideways by a smoothed offset. Other code
 * may place the eye between calls, so each update takes off the offset it added last time where
 * that is still present, works out the new one, adds it and remembers the result. Init must supply
 * the look state and the camera first.
 */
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
    // Where the eye is without the lean: what this wrote last, less the lean, unless someone
    // else has placed the eye since.
    engine::Vector3 p = eye->LocalPosition();
    // The test relies on reading back exactly the value written last. With a lean of 0.2 written
    // over a base of 0, reading 0.2 gives base 0 again; if the head bob has since put the eye at
    // 0.05, that is the base and nothing is subtracted.
    if (m_written && p.x == m_writtenX) {
        p.x -= m_lean;
    }
    float target = 0.0f;
    if (right) {
        // The rest position is taken off so that the eye ends at outputRange itself: range 0.3
        // with rest x 0.1 gives an offset of 0.2.
        target = outputRange - originalCameraPosition.x;
    }
    // Tested second, so left wins when both keys are held.
    if (left) {
        target = -outputRange - originalCameraPosition.x;
    }
    target = engine::Mathf::Clamp(target, -m_maxLean, m_maxLean);
    if (right || left) {
        // Covers a fraction of the remaining gap each frame, so the slide slows as it nears the
        // target: smooth 10 at 0.02 s closes a fifth of it.
        m_lean = engine::Mathf::Lerp(m_lean, target, smooth * dt);
    } else if (m_lean != 0.0f) {
        // Back the way a slerp of the position would come, near enough for a sideways slide.
        m_lean = engine::Mathf::Lerp(m_lean, 0.0f, smooth * dt);
        // Lerp only approaches zero, so a tiny remainder is cut off to end the return.
        if (std::fabs(m_lean) < 1e-5f) {
            m_lean = 0.0f;
        }
    }
    // Clamping the target is not enough: MaxLean may shrink while the eye is leaned out. A lean of
    // 0.3 under a new limit of 0.1 is pulled in at once.
    m_lean = engine::Mathf::Clamp(m_lean, -m_maxLean, m_maxLean);
    p.x += m_lean;
    eye->SetLocalPosition(p);
    m_writtenX = p.x;
    m_written = true;
}

void FPTilts::Register(engine::TypeRegistry& registry) {
    registry.Record<FPTilts>("FPTilts")
        .Field("angle", &FPTilts::angle)
        .Field("maxDelta", &FPTilts::maxDelta)
        .Field("outputRange", &FPTilts::outputRange)
        .Field("smooth", &FPTilts::smooth);
}

}  // namespace Korvex
