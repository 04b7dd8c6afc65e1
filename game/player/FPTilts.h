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
// Ticked by the first-person controller each frame.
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
};

}  // namespace Korvex
