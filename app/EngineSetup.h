#pragma once

namespace engine {
class Runtime;
}

namespace range {

// Registers every type content can name, from every library the game links.
void RegisterAllTypes();
// Adds the modules and built-in assets a running game needs.
void InstallModules(engine::Runtime& runtime, bool headless);

}  // namespace range
