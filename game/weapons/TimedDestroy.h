#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Removes its object `lifetime` seconds after it starts: impact marks and effects that should
// not stay for the rest of the level.
class TimedDestroy final : public engine::Component {
public:
    float lifetime = 10.0f;  // seconds
    // Off: as an impact mark, the object rides on the surface it was made on and goes when that
    // goes. On: an impact effect (a burst of glass, a puff) that stays where it was made for its
    // whole lifetime, even when the struck object breaks in the same frame.
    bool stayInWorld = false;

    void Start() override;

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace Korvex
