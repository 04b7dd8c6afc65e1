/*
 * Describes the particle types to the type registry, pairing text names with enum values, struct
 * members and methods of ParticleSystem. Element records and enums are registered ahead of the
 * records that hold them, and the ParticleSystem component comes last. No system is created or
 * played here.
 */
#include "engine/render/ParticleTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/ColorGradient.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

// The names are string literals, which the compiler does not check against the members. Renaming a
// member leaves its registered name as it was, and a new member is not registered until it gets a
// line here.
void RegisterParticleTypes(TypeRegistry& r) {
    r.Record<GradientColorKey>("GradientColorKey")
        .Field("time", &GradientColorKey::time)
        .Field("color", &GradientColorKey::color);
    // ParticleSystem::Play() sorts these keys by time, so they may be listed in any order.
    r.Record<ColorGradient>("ColorGradient").Field("keys", &ColorGradient::keys);

    using Space = ParticleSystemSimulationSpace;
    // Each name is tied to its enumerator explicitly, so reordering the enum keeps the pairs
    // right, but a new enumerator needs a pair of its own.
    r.Enum<Space>("ParticleSystemSimulationSpace",
                  {{"Local", Space::Local}, {"World", Space::World}});
    using Shape = ParticleSystemShapeType;
    r.Enum<Shape>("ParticleSystemShapeType", {{"Cone", Shape::Cone}, {"Sphere", Shape::Sphere}});
    using Stop = ParticleSystemStopAction;
    r.Enum<Stop>("ParticleSystemStopAction",
                 {{"None", Stop::None}, {"Disable", Stop::Disable}, {"Destroy", Stop::Destroy}});

    using Mode = ParticleSystemRenderMode;
    r.Enum<Mode>(
        "ParticleSystemRenderMode",
        {{"Billboard", Mode::Billboard}, {"Stretch", Mode::Stretch}, {"Ring", Mode::Ring}});
    // Both ends are factors on startSize, not metres: a startSize of 2 with an end of 0.5 shrinks
    // or grows towards 1.
    r.Record<ParticleSizeOverLifetimeModule>("ParticleSizeOverLifetimeModule")
        .Field("enabled", &ParticleSizeOverLifetimeModule::enabled)
        .Field("start", &ParticleSizeOverLifetimeModule::start)
        .Field("end", &ParticleSizeOverLifetimeModule::end);
    r.Record<ParticleLightsModule>("ParticleLightsModule")
        .Field("enabled", &ParticleLightsModule::enabled)
        .Field("color", &ParticleLightsModule::color)
        .Field("intensity", &ParticleLightsModule::intensity)
        .Field("range", &ParticleLightsModule::range);

    using Main = ParticleMainModule;
    // Limits are applied where the values are used, not here: a negative startDelay or
    // maxParticles counts as 0, and a startLifetime under 0.001 as 0.001.
    r.Record<Main>("ParticleMainModule")
        .Field("duration", &Main::duration)
        .Field("loop", &Main::loop)
        .Field("startDelay", &Main::startDelay)
        .Field("startLifetime", &Main::startLifetime)
        .Field("startSpeed", &Main::startSpeed)
        .Field("startSize", &Main::startSize)
        .Field("startColor", &Main::startColor)
        .Field("gravityModifier", &Main::gravityModifier)
        .Field("simulationSpace", &Main::simulationSpace)
        .Field("playOnAwake", &Main::playOnAwake)
        .Field("maxParticles", &Main::maxParticles)
        .Field("stopAction", &Main::stopAction);
    // EmitWindow() treats cycles below 1 as 1 and a negative repeatInterval as 0.
    r.Record<ParticleBurst>("ParticleBurst")
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycles", &ParticleBurst::cycles)
        .Field("repeatInterval", &ParticleBurst::repeatInterval);
    r.Record<ParticleEmissionModule>("ParticleEmissionModule")
        .Field("enabled", &ParticleEmissionModule::enabled)
        .Field("rateOverTime", &ParticleEmissionModule::rateOverTime)
        .Field("bursts", &ParticleEmissionModule::bursts);
    r.Record<ParticleShapeModule>("ParticleShapeModule")
        .Field("enabled", &ParticleShapeModule::enabled)
        .Field("shapeType", &ParticleShapeModule::shapeType)
        .Field("angle", &ParticleShapeModule::angle)
        .Field("radius", &ParticleShapeModule::radius);
    r.Record<ParticleColorOverLifetimeModule>("ParticleColorOverLifetimeModule")
        .Field("enabled", &ParticleColorOverLifetimeModule::enabled)
        .Field("color", &ParticleColorOverLifetimeModule::color);

    // Covers an effect's setup, not its progress: running state such as m_time and m_particles is
    // not registered. The three operations take no arguments.
    r.Component<ParticleSystem>("ParticleSystem")
        .Field("main", &ParticleSystem::main)
        .Field("emission", &ParticleSystem::emission)
        .Field("shape", &ParticleSystem::shape)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("lights", &ParticleSystem::lights)
        .Field("material", &ParticleSystem::material)
        .Field("renderMode", &ParticleSystem::renderMode)
        .Field("lengthScale", &ParticleSystem::lengthScale)
        .Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Pause", &ParticleSystem::Pause)
        .Operation("Clear", &ParticleSystem::Clear);
}

}  // namespace engine
