#pragma once

#include <cstdint>

#include "engine/core/RuntimeModule.h"
#include "engine/render/DrawList.h"

namespace engine {

class World;

// Stands in for a GPU: counts the frames it would draw, and gathers the draw list of the
// latest one only when asked (nobody looks at it in a headless run, so it costs nothing there).
class NullRenderer final : public RuntimeModule {
public:
    explicit NullRenderer(World& world) : m_world(world) {}

    void OnRender() override;

    // What the latest rendered frame would draw (the world as it is now).
    const DrawList& LastFrame() const;
    uint64_t FramesRendered() const { return m_frames; }

private:
    World& m_world;
    mutable DrawList m_list;
    uint64_t m_frames = 0;
};

}  // namespace engine
