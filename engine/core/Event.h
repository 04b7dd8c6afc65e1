#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class ComponentType;
struct OperationInfo;

// One public operation bound in content: the first component of `type` on `target` gets
// `operation` called.
struct OperationBinding {
    Ref<GameObject> target;
    const ComponentType* type = nullptr;
    const OperationInfo* operation = nullptr;
};

// What a button press or a pointer event calls: operations bound by name in content, plus any
// added by code.
class Event {
public:
    std::vector<OperationBinding> bindings;

    // Calls every binding whose target still exists and carries the component.
    void Invoke() const;
    bool Empty() const { return bindings.empty(); }
};

}  // namespace engine
