#pragma once

namespace engine {

class Runtime;
class TypeRegistry;

// Adds the local services to a runtime: the simulated advertisements and the local game
// services configured from the content settings, sharing through the clipboard, and the
// screens that show them.
void AddLocalServices(Runtime& runtime);
// The services' own components (their screens).
void RegisterServiceTypes(TypeRegistry& registry);

}  // namespace engine
