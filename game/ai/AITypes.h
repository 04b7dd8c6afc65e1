#pragma once

namespace engine {
class TypeRegistry;
}

namespace Korvex::AI {

// Registers every type of the enemy subsystem content can name (and the player and weapon
// types it builds on). Safe to call more than once.
void RegisterAITypes(engine::TypeRegistry& registry);

}  // namespace Korvex::AI
