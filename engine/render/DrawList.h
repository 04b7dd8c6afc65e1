#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

class World;
class Camera;
class Mesh;
class Material;
class Light;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4x4 localToWorld;
    int layer = 0;
    bool castShadows = true;
    bool receiveShadows = true;
};

// What one frame draws: the cameras in depth order, the lights and every visible mesh. A
// backend turns it into pixels; the null backend only counts it.
struct DrawList {
    std::vector<const Camera*> cameras;
    std::vector<const Light*> lights;
    std::vector<DrawItem> items;
    size_t triangles = 0;

    void Clear();
    // Collects from the active, enabled renderers, cameras and lights of the world.
    void Gather(World& world);
};

}  // namespace engine
