#pragma once

namespace engine {

class TypeRegistry;

// Registers NavMeshSurface, NavMeshModifier, NavMeshAgent and their enumerations. Add a
// NavigationModule to the runtime (before the AnimationModule) to run them.
void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace engine
