/*
 * Builds the renderer's own material on first request, from the shared one or a new default, and
 * reuses it afterwards.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

Material* MeshRenderer::GetMaterial() {
    if (!m_instance) {
        m_instance = sharedMaterial ? sharedMaterial->Copy() : std::make_shared<Material>();
        m_instance->SetName((sharedMaterial ? sharedMaterial->Name() : std::string("Default")) +
                            " (Instance)");
    }
    return m_instance.get();
}

}  // namespace engine
