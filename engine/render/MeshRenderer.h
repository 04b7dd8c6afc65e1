#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

// Draws the object's mesh with a material. The shared material is the asset; the first call to
// GetMaterial() gives the renderer a copy of its own, named "<shared name> (Instance)", which it
// then uses and which changes nothing else.
class MeshRenderer final : public Component {
public:
    std::shared_ptr<Material> sharedMaterial;
    // Whether the sun's shadow map sees it, and whether the sun's shadows fall on it.
    bool castShadows = true;
    bool receiveShadows = true;

    Material* GetMaterial();
    const Material* DrawMaterial() const {
        return m_instance ? m_instance.get() : sharedMaterial.get();
    }
    bool HasOwnMaterial() const { return static_cast<bool>(m_instance); }

private:
    std::shared_ptr<Material> m_instance;
};

}  // namespace engine
