#pragma once

#include <string>
#include <vector>

#include "engine/core/OperationArgument.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class ComponentType;
struct OperationInfo;

// One public operation bound in content: the first component of `type` on `target` gets
// `operation` called, with `argument` when the operation takes one.
struct OperationBinding {
    Ref<GameObject> target;
    const ComponentType* type = nullptr;
    const OperationInfo* operation = nullptr;
    // Read once when the content is loaded, of the operation's parameter type; empty for a
    // parameterless operation.
    OperationArgument argument = {};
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
