#pragma once

namespace engine {
class TypeRegistry;
}

namespace range {

// Registers the components of the player subsystem: the on-screen joysticks, their registry
// and the touch character. Safe to call more than once.
void RegisterPlayerTypes(engine::TypeRegistry& registry);

}  // namespace range
