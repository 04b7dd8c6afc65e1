#pragma once

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Registers the canvas manager of menu scenes. Safe to call more than once.
void RegisterCanvasManagerTypes(engine::TypeRegistry& registry);

}  // namespace Korvex
