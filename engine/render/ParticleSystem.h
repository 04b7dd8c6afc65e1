#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/ColorGradient.h"
#include "engine/render/Material.h"

namespace engine {

class ParticleModule;

// Local: particles move with the emitter. World: once emitted they stay where the world has
// them, whatever the emitter does next.
enum class ParticleSystemSimulationSpace : uint8_t { Local, World };
enum class ParticleSystemShapeType : uint8_t { Cone, Sphere };
// What happens to the object once the effect has finished and its last particle has died.
enum class ParticleSystemStopAction : uint8_t { None, Disable, Destroy };
enum class ParticleSystemStopBehavior : uint8_t { StopEmittingAndClear, StopEmitting };
// How each particle is drawn: a soft dot facing the camera, a streak drawn out behind it along
// its motion (sparks, splinters), or a thin ring facing the camera (a flash).
enum class ParticleSystemRenderMode : uint8_t { Billboard, Stretch, Ring };

// Lengths are seconds, speeds metres per second, sizes metres.
struct ParticleMainModule {
    float duration = 5.0f;  // one cycle of emission
    bool loop = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::White();
    // Share of the world's gravity (0, -9.81, 0) that pulls the particles.
    float gravityModifier = 0.0f;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    bool playOnAwake = true;
    int32_t maxParticles = 1000;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
};

// `count` particles at `time` into each cycle, repeated `cycles` times `repeatInterval` apart.
struct ParticleBurst {
    float time = 0.0f;
    int32_t count = 30;
    int32_t cycles = 1;
    float repeatInterval = 0.01f;
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
};

// Where particles start and which way they fly, in the emitter's axes: a cone opening `angle`
// degrees around +z from a disc of `radius`, or outwards from inside a sphere of `radius`.
struct ParticleShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25.0f;
    float radius = 1.0f;
};

// Multiplies the start colour by the gradient at the particle's age over its lifetime.
struct ParticleColorOverLifetimeModule {
    bool enabled = false;
    ColorGradient color;
};

// Multiplies the start size by a straight line from `start` at birth to `end` at death.
struct ParticleSizeOverLifetimeModule {
    bool enabled = false;
    float start = 1.0f;
    float end = 1.0f;
};

// While the system has live particles it lights the scene around it as a point light of
// `range` metres, its colour `color` × `intensity` × the brightest particle's alpha, so the
// light dies with the flash.
struct ParticleLightsModule {
    bool enabled = false;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 4.0f;
};

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color startColor = Color::White();
};

// What a renderer draws for one particle: a camera-facing square of side `size`; a streak
// reaches back from `position` by `stretch` (world space).
struct ParticleQuad {
    Vector3 position;  // world space
    float size = 1.0f;
    Color color = Color::White();
    Vector3 stretch;
};

// A point light a particle system gives off (see ParticleLightsModule).
struct ParticleLight {
    Vector3 position;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 4.0f;
};

// A particle effect simulated on the frame clock (game time), after the frame steps. Its random
// numbers come from a generator seeded from the runtime's when it starts playing (or from
// `randomSeed`), so a run with the same seed shows the same particles.
class ParticleSystem final : public Component {
public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleColorOverLifetimeModule colorOverLifetime;
    ParticleSizeOverLifetimeModule sizeOverLifetime;
    ParticleLightsModule lights;
    // Shared look of the quads; null draws plain particles.
    std::shared_ptr<Material> material;
    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    // Stretch mode: seconds of motion a streak shows (its length is speed × this).
    float lengthScale = 0.03f;
    bool useAutoRandomSeed = true;
    int32_t randomSeed = 0;

    // Starts a new cycle (or resumes a paused effect); does nothing while playing.
    void Play();
    // Ends emission. By default the live particles play out; StopEmittingAndClear removes them.
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause();
    // Removes every particle; emission goes on if it was going.
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    // Between Play and the end: emitting, or a finished cycle whose particles still live.
    bool IsPlaying() const { return m_playing && !m_paused; }
    bool IsEmitting() const { return m_emitting && !m_paused; }
    bool IsPaused() const { return m_paused; }
    // Not playing and no particle left.
    bool IsStopped() const { return !m_playing && m_particles.empty(); }
    // Particles left, or more to come.
    bool IsAlive() const { return m_emitting || !m_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    // Seconds into the current cycle.
    float CycleTime() const { return static_cast<float>(m_time); }
    // Valid until the system next steps, emits, plays or clears.
    const std::vector<Particle>& Particles() const { return m_particles; }

    // World-space quads of the live particles, appended to `out`.
    void AppendQuads(std::vector<ParticleQuad>& out) const;
    // The light it gives off now; false when it gives none.
    bool CurrentLight(ParticleLight& out) const;

    // One frame of `dt` seconds; the particle module calls it.
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    void EmitOne();
    void EmitWindow(double from, double to);
    void Advance(double dt);
    void Finish();

    std::vector<Particle> m_particles;
    RandomGenerator m_random;
    double m_time = 0.0;       // into the current cycle
    double m_emitTime = 0.0;   // emitting time over all cycles, for the rate
    double m_delayLeft = 0.0;  // of the start delay
    bool m_playing = false;
    bool m_emitting = false;
    bool m_paused = false;
    bool m_finished = true;  // the stop action has run for the last play

    friend class ParticleModule;
    ParticleModule* m_module = nullptr;
    int m_moduleSlot = -1;
};

}  // namespace engine
