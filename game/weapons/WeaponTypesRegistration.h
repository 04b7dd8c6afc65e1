#pragma once

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Registers every type of the weapon subsystem content can name: the records, enumerations and
// components. Safe to call more than once.
void RegisterWeaponTypes(engine::TypeRegistry& registry);

}  // namespace Korvex
