#pragma once

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Registers the rigid-body first-person controller with its movement and ground-probe records,
// the look record it owns and the head bob that reads it (with the key codes its run key
// names). Safe to call more than once.
void RegisterRigidbodyControllerTypes(engine::TypeRegistry& registry);

}  // namespace Korvex
