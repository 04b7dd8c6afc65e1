#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine::testing {

// The object at `path` ("Canvas/Panel/OK") from a root of the running scene, shown or hidden;
// null when there is none.
inline GameObject* ObjectAtPath(std::string_view path) {
    const size_t slash = path.find('/');
    for (GameObject* root : Runtime::Current().GetWorld().Roots()) {
        if (root->Name() != path.substr(0, slash)) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return root;
        }
        if (Transform* t = root->GetTransform().Find(path.substr(slash + 1))) {
            return &t->GetGameObject();
        }
    }
    return nullptr;
}

// Whether the object at `path` is there and shown.
inline bool ShownAtPath(std::string_view path) {
    GameObject* go = ObjectAtPath(path);
    return go && go->ActiveInHierarchy();
}

}  // namespace engine::testing
