/*
 * Counts rendered frames, and regathers the draw list on each LastFrame() call.
 */
#include "engine/render/NullRenderer.h"

namespace engine {

void NullRenderer::OnRender() {
    ++m_frames;
}

const DrawList& NullRenderer::LastFrame() const {
    m_list.Gather(m_world);
    return m_list;
}

}  // namespace engine
