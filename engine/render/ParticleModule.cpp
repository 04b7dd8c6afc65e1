/*
 * Keeps a slot list of the enabled particle systems, steps them in the animation phase and
 * flattens their particles into draw data. Each system stores its own slot index, so Remove()
 * finds it without a search and leaves a null hole, which the next Step() closes before
 * simulating. Gather() skips holes and empty systems.
 */
#include "engine/render/ParticleModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"

namespace engine {

// Picks up systems enabled before this module existed, whose OnEnable() found no module to join.
ParticleModule::ParticleModule() {
    if (Runtime::TryCurrent()) {
        for (ParticleSystem* s : FindObjectsOfType<ParticleSystem>()) {
            if (s->IsActiveAndEnabled()) {
                Add(*s);
            }
        }
    }
}

void ParticleModule::Add(ParticleSystem& s) {
    if (s.m_module == this && s.m_moduleSlot >= 0) {
        return;
    }
    s.m_module = this;
    s.m_moduleSlot = static_cast<int>(m_systems.size());
    m_systems.push_back(&s);
}

void ParticleModule::Remove(ParticleSystem& s) {
    const auto slot = static_cast<size_t>(s.m_moduleSlot);
    if (s.m_moduleSlot >= 0 && slot < m_systems.size() && m_systems[slot] == &s) {
        m_systems[slot] = nullptr;
        ++m_holes;
    }
    s.m_moduleSlot = -1;
    s.m_module = nullptr;
}

void ParticleModule::OnAnimate() {
    Step(Time::DeltaTime());
}

void ParticleModule::Step(float dt) {
    if (m_holes > 0) {
        size_t out = 0;
        // Closing up keeps the order and rewrites the slots: [A, null, C] becomes [A, C], and C's
        // slot goes from 2 to 1.
        for (ParticleSystem* s : m_systems) {
            if (s) {
                s->m_moduleSlot = static_cast<int>(out);
                m_systems[out++] = s;
            }
        }
        m_systems.resize(out);
        m_holes = 0;
    }
    // Fixed before the pass, so a system enabled during it first runs in the next Step(). Indexing
    // also survives a push_back that reallocates the list.
    const size_t n = m_systems.size();
    for (size_t i = 0; i < n; ++i) {
        // A stop action may switch a system off mid-pass, leaving a hole.
        if (ParticleSystem* s = m_systems[i]) {
            s->Simulate(dt);
        }
    }
}

void ParticleModule::Gather(ParticleDrawData& out) const {
    out.Clear();
    for (const ParticleSystem* s : m_systems) {
        if (!s || s->ParticleCount() == 0) {
            continue;
        }
        ParticleBatch b;
        b.material = s->material.get();
        b.layer = s->GetGameObject().Layer();
        b.renderMode = s->renderMode;
        b.first = out.quads.size();
        s->AppendQuads(out.quads);
        b.count = out.quads.size() - b.first;
        out.batches.push_back(b);
        ParticleLight light;
        if (s->CurrentLight(light)) {
            out.lights.push_back(light);
        }
    }
}

}  // namespace engine
