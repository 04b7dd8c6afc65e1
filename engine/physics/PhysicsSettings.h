#pragma once

#include <string>
#include <vector>

#include "engine/core/LoadContext.h"
#include "engine/math/Vector3.h"

namespace engine {

class ProjectSettings;

// Project-wide physics settings. Each may be given in the "values" of the content's settings
// file under the key shown:
//   "physics.gravity": "0 -9.81 0"          world gravity, m/s²
//   "physics.queriesHitTriggers": "false"   whether queries hit triggers by default
//   "physics.autoSyncTransforms": "false"   whether every query first reads moved transforms
struct PhysicsSettings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    // Off: a trigger is a volume that reports what enters it, not a surface, so rays, casts
    // and overlaps pass through it unless the caller asks for triggers
    // (QueryTriggerInteraction::Collide), as code that looks for water or ladder volumes does.
    bool queriesHitTriggers = false;
    // Off: queries see colliders where the last physics step (or SyncTransforms) left them,
    // plus colliders enabled since; code that moves a collider and queries in the same frame
    // calls Physics::SyncTransforms() first.
    bool autoSyncTransforms = false;

    // Defaults overridden by the "physics.*" values of `project`. A bad or unknown value is
    // reported in `errors` against `file` and leaves that setting at its default.
    static PhysicsSettings FromProject(const ProjectSettings& project, const std::string& file,
                                       std::vector<ContentError>& errors);
};

}  // namespace engine
