#pragma once

namespace engine {
class TypeRegistry;
}

namespace range {

// Registers the components of the level subsystem (and the audio types they use), and adds the
// content check of the game's levels. Safe to call more than once.
void RegisterLevelTypes(engine::TypeRegistry& registry);

}  // namespace range
