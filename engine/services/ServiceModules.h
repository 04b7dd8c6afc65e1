#pragma once

namespace engine {

class Runtime;

// Adds the local services to a runtime: the simulated advertisements and the local game
// services configured from the content settings, and sharing through the clipboard.
void AddLocalServices(Runtime& runtime);

}  // namespace engine
