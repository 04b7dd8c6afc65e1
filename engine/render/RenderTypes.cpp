/*
 * Makes the drawing classes known to the type registry by name and supplies the primitive shapes
 * as ready-made meshes. AddBuiltinMeshes puts the shapes in the cache under their paths, and
 * CreatePrimitive later asks the runtime's cache for the same path, so that objects of one shape
 * can share a mesh. When that lookup gives no mesh, the object gets one of its own, so a cache
 * that was not filled first costs the sharing but not the shape.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/GameObject.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextureLoaders.h"

namespace engine {

namespace {

// The shapes AddBuiltinMeshes puts in the cache. One left out here could still be made by
// CreatePrimitive, but through its fallback, with a separate mesh for each object.
constexpr PrimitiveType kPrimitives[] = {PrimitiveType::Cube,     PrimitiveType::Sphere,
                                         PrimitiveType::Cylinder, PrimitiveType::Capsule,
                                         PrimitiveType::Plane,    PrimitiveType::Quad};

// Skips the folder part of the path: sizeof counts the closing zero, so 12 - 1 = 11 characters go
// and "Primitives/Cube" gives "Cube". The path must start with that prefix, and the result points
// into the path's own text.
const char* PrimitiveName(PrimitiveType type) {
    const char* path = Mesh::PrimitivePath(type);
    return path + sizeof("Primitives/") - 1;
}

}  // namespace

void RegisterRenderTypes(TypeRegistry& r) {
    r.Enum<LightType>("LightType", {{"Directional", LightType::Directional},
                                    {"Point", LightType::Point},
                                    {"Spot", LightType::Spot}});
    // Takes no registry: it registers the texture types with TypeRegistry::Get() itself.
    RegisterTextureLoaders();
    r.Enum<MaterialLook>("MaterialLook", {{"Plain", MaterialLook::Plain},
                                          {"Steel", MaterialLook::Steel},
                                          {"Wood", MaterialLook::Wood},
                                          {"Glass", MaterialLook::Glass},
                                          {"Ground", MaterialLook::Ground}});
    r.Enum<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                  {"SolidColor", CameraClearFlags::SolidColor},
                                                  {"Depth", CameraClearFlags::Depth},
                                                  {"Nothing", CameraClearFlags::Nothing}});
    r.Asset<Material>("Material")
        .Field("look", &Material::look)
        .Field("texture", &Material::texture)
        .Field("detail", &Material::detail)
        .Field("detailSize", &Material::detailSize)
        .Field("color", &Material::color)
        .Field("transparent", &Material::transparent)
        .Field("emission", &Material::emission)
        .Field("smoothness", &Material::smoothness);
    // No fields are registered for a mesh, unlike for a material.
    r.Asset<Mesh>("Mesh");
    r.Component<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("cullingMask", &Camera::cullingMask);
    r.Component<RenderSettings>("RenderSettings")
        .Field("skyTop", &RenderSettings::skyTop)
        .Field("skyHorizon", &RenderSettings::skyHorizon)
        .Field("groundColor", &RenderSettings::groundColor)
        .Field("ambientIntensity", &RenderSettings::ambientIntensity)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("sun", &RenderSettings::sun)
        .Field("clouds", &RenderSettings::clouds)
        .Field("cloudColor", &RenderSettings::cloudColor)
        .Field("cloudScale", &RenderSettings::cloudScale)
        .Field("cloudDrift", &RenderSettings::cloudDrift);
    r.Component<Light>("Light")
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle);
    r.Component<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::mesh);
    // The registered name is separate from the C++ one: "material" here stands for the member
    // sharedMaterial, so renaming the member need not change the name content uses.
    r.Component<MeshRenderer>("MeshRenderer")
        .Field("material", &MeshRenderer::sharedMaterial)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void AddBuiltinMeshes(ResourceCache& cache) {
    for (PrimitiveType p : kPrimitives) {
        cache.AddBuiltin(Mesh::PrimitivePath(p), Mesh::CreatePrimitive(p));
    }
}

// Needs a current runtime, whose cache it reads. An empty name is replaced by the shape's own,
// such as "Sphere".
GameObject* CreatePrimitive(PrimitiveType type, std::string name) {
    Runtime& rt = Runtime::Current();
    GameObject* go = GameObject::Create(name.empty() ? PrimitiveName(type) : std::move(name));
    auto* filter = go->AddComponent<MeshFilter>();
    // Collected only because Load asks for a list; a failed load is not reported, since the
    // fallback below covers it.
    std::vector<ContentError> errors;
    filter->mesh = std::dynamic_pointer_cast<Mesh>(
        rt.GetResources().Load(Mesh::PrimitivePath(type), AssetType::Of<Mesh>(), errors));
    // Null when the load gave nothing or an asset that is not a Mesh, as the dynamic cast then
    // fails.
    if (!filter->mesh) {
        filter->mesh = Mesh::CreatePrimitive(type);
    }
    // The renderer keeps its default material; the caller sets another if it wants one.
    go->AddComponent<MeshRenderer>();
    return go;
}

}  // namespace engine
