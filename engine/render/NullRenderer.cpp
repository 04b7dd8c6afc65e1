#include "engine/render/NullRenderer.h"

namespace engine {

void NullRenderer::OnRender() {
    m_list.Gather(m_world);
    ++m_frames;
}

}  // namespace engine
