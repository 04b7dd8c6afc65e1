#pragma once

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Registers the crosshair and the HUD with their records. Safe to call more than once.
void RegisterHudTypes(engine::TypeRegistry& registry);

}  // namespace Korvex
