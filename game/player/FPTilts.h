#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

class KdMouseLook;

// Leaning with "TiltLeft" and "TiltRight": a press moves the z component of the look state's
// camera target rotation towards ±`angle`, a release resets that target to rest, and while a
// key is held the camera slides sideways by `outputRange`; with neither held it glides back.
// The slide is an offset on wherever else the eye is put (the head bob, the crouch), so lean and
// bob combine, and it goes no further than `MaxLean` (the controller keeps the eye inside the
// body, out of walls). Ticked by the first-person controller each frame.
class FPTilts {
public:
    float Smooth() const { return smooth; }
    void Smooth(float value) { smooth = value; }
    float Angle() const { return angle; }
    void Angle(float value) { angle = value; }
    float OutputRange() const { return outputRange; }
    void OutputRange(float value) { outputRange = value; }
    float MaxDelta() const { return maxDelta; }
    void MaxDelta(float value) { maxDelta = value; }

    void Init(KdMouseLook& mouseLook, engine::Transform& camera,
              engine::Vector3 originalCameraPosition);
    void UpdateTilts();
    // The farthest the eye may slide sideways from where it rests.
    void MaxLean(float metres) { m_maxLean = metres; }
    // The eye's sideways offset now.
    float Lean() const { return m_lean; }

    static void Register(engine::TypeRegistry& registry);

    // Target for the camera target rotation's z component while a lean key goes down.
    float angle = 0.0f;
    // Per-second limit of that change.
    float maxDelta = 0.0f;
    // Sideways camera offset while leaning.
    float outputRange = 0.0f;
    // Rate of the camera's sideways move.
    float smooth = 0.0f;

private:
    KdMouseLook* mouseLook = nullptr;
    engine::Ref<engine::Transform> camera;
    engine::Vector3 originalCameraPosition;
    float m_maxLean = 1e9f;
    float m_lean = 0.0f;
    // The eye's sideways position as this wrote it last; another value means someone else
    // (the head bob) has placed the eye since, without the lean.
    float m_writtenX = 0.0f;
    bool m_written = false;
};

}  // namespace Korvex
