#pragma once

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Registers the menu-scene loader (and the key codes its key field names). Safe to call more
// than once.
void RegisterMenuTypes(engine::TypeRegistry& registry);

}  // namespace Korvex
