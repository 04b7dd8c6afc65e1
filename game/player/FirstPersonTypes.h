#pragma once

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Registers every type of the first-person player content can name (the controller and its
// records, camera motion, footsteps, health and the kill camera, body and IK, respawn and the
// desktop controls), together with the weapon types they build on and the crosshair and HUD.
// Safe to call more than once.
void RegisterFirstPersonTypes(engine::TypeRegistry& registry);

}  // namespace Korvex
