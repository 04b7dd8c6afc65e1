#pragma once

namespace engine {

class TypeRegistry;

// Registers the colliders (BoxCollider, SphereCollider, CapsuleCollider, CylinderCollider,
// MeshCollider), CharacterController, Rigidbody, the "PhysicMaterial" asset kind and their
// enumerations, with the field names content uses. Safe to call more than once.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine
