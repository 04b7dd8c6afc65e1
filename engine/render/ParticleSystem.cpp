/*
 * Simulates one particle effect: Play() seeds the generator and resets the clocks, then each
 * Simulate() call ages and moves the live particles, lets Advance() emit new ones, and runs the
 * stop action once emission has ended and the list is empty. Rate and bursts both go through
 * Emit() to EmitOne(), which enforces the particle limit. Particles are held in the chosen
 * simulation space; AppendQuads() and CurrentLight() derive world-space output from them without
 * changing the system. OnEnable() and OnDisable() join and leave the ParticleModule that drives
 * the steps.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleModule.h"

namespace engine {

namespace {

constexpr Vector3 kGravity{0.0f, -9.81f, 0.0f};
// A cycle shorter than this would spin the emission loop; it counts as this long.
constexpr double kShortestCycle = 1e-3;

}  // namespace

void ParticleSystem::Play() {
    if (m_playing) {
        m_paused = false;
        return;
    }
    // Sorted only on a fresh start, so colour keys edited during play keep their given order until
    // the next one. Keys with equal times stay in the order they were listed.
    std::stable_sort(
        colorOverLifetime.color.keys.begin(), colorOverLifetime.color.keys.end(),
        [](const GradientColorKey& a, const GradientColorKey& b) { return a.time < b.time; });
    // Without a runtime the fixed seed is used even in auto mode. The cast keeps a negative seed
    // within 32 bits: -1 becomes 4294967295.
    const uint64_t seed = useAutoRandomSeed && Runtime::TryCurrent()
                              ? Runtime::Current().GetRandom().NextUInt()
                              : static_cast<uint32_t>(randomSeed);
    m_random.Seed(seed);
    m_time = 0.0;
    m_emitTime = 0.0;
    m_delayLeft = std::max(0.0f, main.startDelay);
    m_playing = true;
    m_emitting = true;
    m_paused = false;
    m_finished = false;
}

// Particles left alive go on ageing in Simulate(), which is why the pause is lifted too.
// m_finished is untouched, so the stop action still runs once the list is empty.
void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    m_emitting = false;
    m_playing = false;
    m_paused = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
        m_particles.clear();
    }
}

void ParticleSystem::Pause() {
    m_paused = true;
}

void ParticleSystem::Clear() {
    m_particles.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        EmitOne();
    }
}

void ParticleSystem::EmitOne() {
    // Particles over the limit are dropped, not queued for later.
    if (static_cast<int32_t>(m_particles.size()) >= std::max(0, main.maxParticles)) {
        return;
    }
    Vector3 local;
    Vector3 dir = Vector3::Forward();
    if (shape.enabled) {
        const float radius = std::max(0.0f, shape.radius);
        if (shape.shapeType == ParticleSystemShapeType::Cone) {
            const Vector2 u = m_random.InsideUnitCircle();
            // One disc point gives both start and direction, so a particle from the centre flies
            // straight and one from the rim tilts by the full angle: u = (1, 0) at 45 degrees
            // gives (1, 0, 1) before normalizing. The clamp stays below 90 degrees, where the
            // tangent has no finite value.
            const float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.9f) * Mathf::kDeg2Rad);
            local = {u.x * radius, u.y * radius, 0.0f};
            dir = Vector3(u.x * spread, u.y * spread, 1.0f).Normalized();
        } else {
            const Vector3 p = m_random.InsideUnitSphere();
            local = p * radius;
            // A point almost at the centre has no usable outward direction, so a random one
            // replaces it.
            dir = p.SqrMagnitude() > 1e-8f ? p.Normalized() : m_random.OnUnitSphere();
        }
    }
    Particle p;
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(1e-3f, main.startLifetime);
    p.size = main.startSize;
    p.startColor = main.startColor;
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(local);
        p.velocity = t.TransformDirection(dir) * main.startSpeed;
    } else {
        p.position = local;
        p.velocity = dir * main.startSpeed;
    }
    m_particles.push_back(p);
}

void ParticleSystem::EmitWindow(double from, double to) {
    for (const ParticleBurst& b : emission.bursts) {
        const int cycles = std::max(1, b.cycles);
        for (int k = 0; k < cycles; ++k) {
            const double at = static_cast<double>(b.time) + k * std::max(0.0f, b.repeatInterval);
            // The window is half open, so a burst on the border of two steps fires once. With time
            // 0.5, three cycles and interval 0.25 the bursts fall at 0.5, 0.75 and 1.0; in a cycle
            // lasting 1 second the last one never fires.
            if (at >= from && at < to) {
                Emit(b.count);
            }
        }
    }
}

void ParticleSystem::Advance(double dt) {
    if (m_delayLeft > 0.0) {
        m_delayLeft -= dt;
        if (m_delayLeft > 0.0) {
            return;
        }
        // The part of the frame after the delay ran out still emits: 0.1 s left and a frame of
        // 0.25 s leave 0.15 s.
        dt = -m_delayLeft;
        m_delayLeft = 0.0;
    }
    const double rate = emission.enabled ? std::max(0.0f, emission.rateOverTime) : 0.0;
    const double duration = std::max(kShortestCycle, static_cast<double>(main.duration));
    double left = dt;
    while (m_emitting && left > 0.0) {
        // A step ends at the cycle's end at the latest, so bursts are tested against one cycle at
        // a time.
        const double step = std::min(left, duration - m_time);
        const double from = m_time;
        const double to = m_time + step;
        if (emission.enabled) {
            EmitWindow(from, to);
        }
        // The rate runs on the total emitting time, so no fraction is lost at a cycle's end.
        const auto before = static_cast<int64_t>(std::floor(rate * m_emitTime + 1e-9));
        m_emitTime += step;
        const auto after = static_cast<int64_t>(std::floor(rate * m_emitTime + 1e-9));
        Emit(static_cast<int>(after - before));
        m_time = to;
        left -= step;
        if (m_time >= duration) {
            if (main.loop) {
                m_time = 0.0;
                // A frame longer than many cycles only needs one cycle's worth of particles.
                left = std::min(left, duration);
            } else {
                m_time = duration;
                m_emitting = false;
            }
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    if (m_paused || dt <= 0.0f) {
        return;
    }
    Vector3 gravity = kGravity * main.gravityModifier;
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local) {
        // Local particles store velocity in the emitter's axes, so world gravity is turned into
        // them; it then still pulls down in the world when the emitter is tilted.
        gravity = GetTransform().InverseTransformDirection(gravity);
    }
    // Existing particles first, so one emitted now lives its full lifetime from now.
    size_t alive = 0;
    // Survivors are moved down over the dead in the same pass, keeping their order. Velocity is
    // updated before position: from rest, with full gravity and dt 0.1, a particle gets -0.981 and
    // moves -0.0981.
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle& p = m_particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        m_particles[alive++] = p;
    }
    m_particles.resize(alive);
    if (m_emitting) {
        Advance(dt);
    }
    // This comes last because the stop action may switch off or destroy the object.
    if (!m_emitting && m_particles.empty()) {
        m_playing = false;
        if (!m_finished) {
            Finish();
        }
    }
}

void ParticleSystem::Finish() {
    // Limits the action to once per Play(): particles emitted by hand afterwards can die without
    // running it again.
    m_finished = true;
    switch (main.stopAction) {
        case ParticleSystemStopAction::None:
            break;
        case ParticleSystemStopAction::Disable:
            GetGameObject().SetActive(false);
            break;
        case ParticleSystemStopAction::Destroy:
            Destroy(&GetGameObject());
            break;
    }
}

void ParticleSystem::AppendQuads(std::vector<ParticleQuad>& out) const {
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const bool stretch = renderMode == ParticleSystemRenderMode::Stretch;
    const Transform& t = GetTransform();
    for (const Particle& p : m_particles) {
        ParticleQuad q;
        // Stays below 1, since Simulate() removes a particle once its age reaches its lifetime.
        const float life = p.age / p.lifetime;
        q.position = local ? t.TransformPoint(p.position) : p.position;
        q.size = p.size;
        if (sizeOverLifetime.enabled) {
            q.size *= Mathf::Lerp(sizeOverLifetime.start, sizeOverLifetime.end, life);
        }
        q.color = p.startColor;
        if (colorOverLifetime.enabled) {
            q.color = q.color * colorOverLifetime.color.Evaluate(life);
        }
        if (stretch) {
            q.stretch = (local ? t.TransformDirection(p.velocity) : p.velocity) * lengthScale;
        }
        out.push_back(q);
    }
}

bool ParticleSystem::CurrentLight(ParticleLight& out) const {
    if (!lights.enabled || m_particles.empty()) {
        return false;
    }
    float alpha = 0.0f;
    // Uses the same alpha as AppendQuads(), before any material. A brightest alpha of 0.5 halves
    // the light's intensity.
    for (const Particle& p : m_particles) {
        float a = p.startColor.a;
        if (colorOverLifetime.enabled) {
            a *= colorOverLifetime.color.Evaluate(p.age / p.lifetime).a;
        }
        alpha = std::max(alpha, a);
    }
    if (alpha <= 0.0f) {
        return false;
    }
    out.position = GetTransform().Position();
    out.color = lights.color;
    out.intensity = lights.intensity * alpha;
    out.range = lights.range;
    return true;
}

void ParticleSystem::OnEnable() {
    if (Runtime* rt = Runtime::TryCurrent()) {
        // With no module yet the system stays unlisted; the ParticleModule constructor collects it
        // later.
        if (auto* module = rt->GetModule<ParticleModule>()) {
            module->Add(*this);
        }
    }
    if (main.playOnAwake) {
        Play();
    }
}

void ParticleSystem::OnDisable() {
    if (m_module) {
        m_module->Remove(*this);
    }
    // A switched-off effect shows nothing; switched on again it starts afresh.
    Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
}

}  // namespace engine
