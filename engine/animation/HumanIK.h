#pragma once

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// The two solvers of the animator's IK pass. Both work on world poses and change only the
// rotations of the bones they are given.
struct HumanIK {
    // Turns `upper` and `middle` (hip and knee, shoulder and elbow) so that `end` moves towards
    // `target` by `weight` (0 keeps the pose, 1 reaches it or stretches straight towards it).
    // The limb bends in the plane it is bent in now, or towards `bendHint` when it is straight.
    static void SolveLimb(Transform& upper, Transform& middle, Transform& end, Vector3 target,
                          float weight, Vector3 bendHint);

    // Turns `bone` so that its `localForward` points towards `target` by `weight`, never
    // further than `maxAngle` degrees from `bodyForward`.
    static void Aim(Transform& bone, Vector3 localForward, Vector3 target, float weight,
                    Vector3 bodyForward, float maxAngle);
};

}  // namespace engine
