#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Makes a tagged object a countable target. The damage step counts a target once: it takes
// one from Ui_Man::Total_target, adds one to Ui_Man::tt_count and sets `iscoll`.
class Coll_target final : public engine::Component {
public:
    // A "Target" plate with an animation that stops when it is counted.
    bool isanim = false;
    bool iscoll = false;

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace range
