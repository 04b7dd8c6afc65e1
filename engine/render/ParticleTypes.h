#pragma once

namespace engine {

class TypeRegistry;

// Registers ParticleSystem with its modules' records, ColorGradient and the particle
// enumerations. Add a ParticleModule to the runtime to simulate them.
void RegisterParticleTypes(TypeRegistry& registry);

}  // namespace engine
