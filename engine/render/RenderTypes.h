#pragma once

#include <string>

#include "engine/render/Mesh.h"

namespace engine {

class TypeRegistry;
class ResourceCache;
class GameObject;

// Registers Camera, MeshFilter, MeshRenderer, Light, the Material kind and the light types.
void RegisterRenderTypes(TypeRegistry& registry);
// Puts the primitive meshes in the cache under "Primitives/<Name>".
void AddBuiltinMeshes(ResourceCache& cache);
// A new object in the current world with a mesh filter and renderer for the primitive.
GameObject* CreatePrimitive(PrimitiveType type, std::string name = {});

}  // namespace engine
