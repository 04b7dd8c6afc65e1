#pragma once

namespace engine {

class TypeRegistry;

// The kinds the runtime itself reads: "Template" and "Scene". Safe to call more than once.
void RegisterCoreTypes(TypeRegistry& registry);

}  // namespace engine
