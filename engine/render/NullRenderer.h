#pragma once

#include <cstdint>

#include "engine/core/RuntimeModule.h"
#include "engine/render/DrawList.h"

namespace engine {

class World;

// Stands in for a GPU: gathers each frame's draw list and keeps count of what would be drawn.
class NullRenderer final : public RuntimeModule {
public:
    explicit NullRenderer(World& world) : m_world(world) {}

    void OnRender() override;

    const DrawList& LastFrame() const { return m_list; }
    uint64_t FramesRendered() const { return m_frames; }

private:
    World& m_world;
    DrawList m_list;
    uint64_t m_frames = 0;
};

}  // namespace engine
