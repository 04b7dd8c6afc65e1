#pragma once

#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

class Material;

// Quads of one material, a stretch of ParticleDrawData::quads.
struct ParticleBatch {
    const Material* material = nullptr;  // null: plain particles
    int layer = 0;                       // of the system's object, for cameras' culling masks
    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    size_t first = 0;
    size_t count = 0;
};

// Every live particle of a frame, for a renderer.
struct ParticleDrawData {
    std::vector<ParticleQuad> quads;
    std::vector<ParticleBatch> batches;
    std::vector<ParticleLight> lights;
    void Clear() {
        quads.clear();
        batches.clear();
        lights.clear();
    }
};

// Simulates the enabled particle systems in the animation phase of each frame, in the order
// they were enabled, and hands their particles to a renderer.
class ParticleModule final : public RuntimeModule {
public:
    ParticleModule();

    void OnAnimate() override;
    void Step(float dt);

    // The particles as they stand, one batch per system.
    void Gather(ParticleDrawData& out) const;

    void Add(ParticleSystem& s);
    void Remove(ParticleSystem& s);
    size_t SystemCount() const { return m_systems.size() - m_holes; }

private:
    std::vector<ParticleSystem*> m_systems;
    size_t m_holes = 0;
};

}  // namespace engine
