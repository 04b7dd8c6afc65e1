#pragma once

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Registers the input components and the ".xml" content kind of shipped configurations.
// Idempotent; call before content is loaded.
void RegisterInputTypes(engine::TypeRegistry& registry);

}  // namespace Korvex
