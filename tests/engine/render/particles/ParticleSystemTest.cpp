/*
 * Runs particle effects frame by frame in a harness and checks their counts, states, motion and
 * colours. The fixture builds a runtime with a particle module, and Effect hands out a stopped
 * system that emits nothing by itself. A test sets its fields, calls Play or Emit, advances the
 * frames and reads the result from the component or as gathered quads. Frames are steps of 1/60 s,
 * so expected numbers can be worked out by hand. Objects belong to the current harness, so
 * pointers to them must not be used after another Start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleModule.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleTypes.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Start(1); }
    // Drops the old harness before building the next, so two runtimes never exist side by side. A
    // test may call this again to begin from an empty scene or with another seed.
    void Start(uint64_t seed) {
        h.reset();
        RegisterParticleTypes(TypeRegistry::Get());
        HarnessOptions o;
        o.contentDir = PARTICLE_TEST_CONTENT;
        o.seed = seed;
        o.setup = [this](Runtime& rt) {
            // The runtime owns the module; this plain pointer is good only as long as that
            // runtime.
            module =
                static_cast<ParticleModule*>(&rt.AddModule(std::make_unique<ParticleModule>()));
        };
        h = std::make_unique<SceneHarness>(std::move(o));
    }
    // An effect that is set up before it plays: no start on enable.
    ParticleSystem* Effect(const char* name = "Effect") {
        GameObject* go = GameObject::Create(name);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->Stop();
        // With no rate and no shape, particles come only from what a test adds, and they start at
        // the emitter itself.
        ps->emission.rateOverTime = 0.0f;
        ps->shape.enabled = false;
        return ps;
    }
    // Asks the module and not one component, so the result covers whatever effects the runtime
    // would draw.
    std::vector<ParticleQuad> Quads() const {
        ParticleDrawData data;
        module->Gather(data);
        return data.quads;
    }

    std::unique_ptr<SceneHarness> h;
    ParticleModule* module = nullptr;
};

TEST_F(ParticleSystemTest, ABurstLivesItsLifetimeAndAFinishedEffectStopsPlaying) {
    ParticleSystem* ps = Effect();
    ps->main.duration = 0.5f;
    ps->main.loop = false;
    ps->main.startLifetime = 1.0f;
    // Each burst is time, count, cycles and interval. The first gives 30 at once; the second gives
    // 5 at 0.2, 0.3 and 0.4 s, frames 12, 18 and 24, hence 35, 40 and 45. After 1 s the first 30
    // die and leave 15, and the last 5 are gone by 1.4 s, frame 84.
    ps->emission.bursts = {{0.0f, 30, 1, 0.01f}, {0.2f, 5, 3, 0.1f}};
    ps->Play();
    // Columns: frames run so far (1/60 s each), live particles, still playing.
    const struct {
        int frames;
        int count;
        bool playing;
    } cases[] = {{1, 30, true},  {13, 35, true}, {19, 40, true}, {25, 45, true},
                 {59, 45, true}, {62, 15, true}, {85, 0, false}};
    int ran = 0;
    for (const auto& c : cases) {
        // The table counts frames from the start, so only the difference is run.
        h->RunFrames(c.frames - ran);
        ran = c.frames;
        SCOPED_TRACE(c.frames);
        EXPECT_EQ(ps->ParticleCount(), c.count);
        // The effect still counts as playing after its 0.5 s duration while particles live, as the
        // rows for frames 59 and 62 show.
        EXPECT_EQ(ps->IsPlaying(), c.playing);
    }
    EXPECT_TRUE(ps->IsStopped());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, ARateEmitsEvenlyAndTheCountSettlesAtRateTimesLifetime) {
    ParticleSystem* ps = Effect();
    ps->main.duration = 0.7f;  // the rate carries on across cycles
    ps->main.startLifetime = 1.0f;
    ps->emission.rateOverTime = 10.0f;
    ps->Play();
    // Columns: seconds run, live particles.
    const std::pair<int, int> cases[] = {{33, 5}, {57, 9}, {93, 10}, {153, 10}};
    int ran = 0;
    // The first number is frames: 33 are 0.55 s, which at 10 a second makes 5 particles, and 57
    // are 0.95 s, which makes 9. After 1 s deaths balance births at 10 x 1 = 10, and 93 frames
    // also cross two ends of the 0.7 s cycle.
    for (const auto& [frames, count] : cases) {
        h->RunFrames(frames - ran);
        ran = frames;
        EXPECT_EQ(ps->ParticleCount(), count) << frames << " frames";
    }
    EXPECT_TRUE(ps->IsPlaying());
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndClearRemovesTheParticles) {
    ParticleSystem* ps = Effect();
    ps->main.startLifetime = 0.5f;
    ps->emission.rateOverTime = 20.0f;
    ps->Play();
    h->RunFrames(15);
    const int live = ps->ParticleCount();
    ASSERT_GT(live, 0);

    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsAlive()) << "the live particles play out";
    h->RunFrames(5);
    EXPECT_GT(ps->ParticleCount(), 0);
    EXPECT_LE(ps->ParticleCount(), live);
    // With the 5 frames before, 35 have passed since Stop, more than the 30 of a 0.5 s life, so
    // even the youngest particle is gone.
    h->RunFrames(30);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsStopped());

    ps->Play();
    h->RunFrames(15);
    ASSERT_GT(ps->ParticleCount(), 0);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsPlaying()) << "clearing leaves emission on";
    ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheEmitterAndWorldOnesStayPut) {
    // Columns: simulation space, x of the particle after the emitter moves 10 m along x.
    const std::pair<ParticleSystemSimulationSpace, float> cases[] = {
        {ParticleSystemSimulationSpace::Local, 10.0f},
        {ParticleSystemSimulationSpace::World, 0.0f}};
    for (const auto& [space, x] : cases) {
        // A new harness for each row keeps the previous row's particle out of the quads, of which
        // exactly one is expected.
        SetUp();
        ParticleSystem* ps = Effect();
        ps->main.simulationSpace = space;
        ps->main.startSpeed = 0.0f;
        // Emit works on a stopped effect. It has to come before the move, so that the particle is
        // born at the origin and the two spaces give different results.
        ps->Emit(1);
        ps->GetTransform().SetPosition({10, 0, 0});
        h->Frame();
        const auto quads = Quads();
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_NEAR(quads[0].position.x, x, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, GravityPullsAndColourFadesOverTheLifetime) {
    ParticleSystem* ps = Effect();
    ps->main.startSpeed = 0.0f;
    ps->main.startLifetime = 2.0f;
    ps->main.startSize = 0.25f;
    ps->main.gravityModifier = 1.0f;
    ps->main.startColor = {1.0f, 0.5f, 0.0f, 1.0f};
    ps->colorOverLifetime.enabled = true;
    // The late key is listed first on purpose: the fade comes out right only once the keys are in
    // order.
    ps->colorOverLifetime.color.keys = {{1.0f, {1, 1, 1, 0}}, {0.0f, {1, 1, 1, 1}}};
    ps->Play();  // sorts the gradient's keys
    ps->Emit(1);
    // Sixty frames are 1 s of a 2 s life, so alpha is half. Speed after step n is n g / 60, so the
    // fall adds up 1 to 60, which is 1830, times g / 3600: about -4.99, where the exact integral
    // would give -4.905.
    h->RunFrames(60);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    // Sixty steps of 1/60 s: v += g dt, then p += v dt.
    EXPECT_NEAR(quads[0].position.y, -9.81f * 1830.0f / 3600.0f, 1e-3f);
    EXPECT_NEAR(ps->Particles()[0].velocity.y, -9.81f, 1e-3f);
    EXPECT_FLOAT_EQ(quads[0].size, 0.25f);
    EXPECT_NEAR(quads[0].color.a, 0.5f, 1e-3f) << "half way through its life";
    EXPECT_NEAR(quads[0].color.g, 0.5f, 1e-6f) << "the start colour tints it";
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    auto run = [this](uint64_t seed) {
        Start(seed);
        ParticleSystem* ps = Effect();
        ps->shape.enabled = true;
        ps->emission.bursts = {{0.0f, 8, 1, 0.0f}};
        ps->Play();
        h->RunFrames(10);
        // Copies the values out, because the particles go with their harness when the next run
        // starts.
        std::vector<float> xs;
        for (const Particle& p : ps->Particles()) {
            xs.push_back(p.position.x);
        }
        return xs;
    };
    const auto a = run(7);
    EXPECT_EQ(a.size(), 8u);
    EXPECT_EQ(run(7), a);
    // The shape is switched on so that the seed has something to decide; without it each particle
    // would start at the same point.
    EXPECT_NE(run(8), a);
}

TEST_F(ParticleSystemTest, AnEffectFromContentPlaysOnAwakeAndRemovesItselfWhenDone) {
    GameObject* go = h->Spawn("Templates/Sparks");
    ASSERT_NE(go, nullptr);
    auto* ps = go->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->main.startSize, 0.05f);
    EXPECT_EQ(ps->main.simulationSpace, ParticleSystemSimulationSpace::World);
    ASSERT_EQ(ps->colorOverLifetime.color.keys.size(), 2u);
    // The reference turns false once the object is destroyed, whereas go and ps would dangle, so
    // only ref is read after the last frames.
    Ref<GameObject> ref(go);
    h->Frame();
    EXPECT_EQ(ps->ParticleCount(), 12);
    for (const Particle& p : ps->Particles()) {
        // The bound is 0.1 for the starting point plus one frame of travel at 3 a second, 0.05,
        // and a little for rounding.
        EXPECT_LT(p.position.Magnitude(), 0.1f + 3.0f / 60.0f + 1e-4f);
    }
    h->RunFrames(40);
    EXPECT_FALSE(ref) << "stop action Destroy";
}

TEST_F(ParticleSystemTest, ASwitchedOffEffectShowsNothingAndStartsAfreshWhenSwitchedOn) {
    ParticleSystem* ps = Effect();
    ps->main.loop = false;
    ps->main.duration = 1.0f;
    ps->emission.bursts = {{0.0f, 4, 1, 0.0f}};
    ps->Play();
    h->RunFrames(3);
    ASSERT_EQ(ps->ParticleCount(), 4);
    ps->GetGameObject().SetActive(false);
    // The particles vanish with the switch itself; no frame has to run in between.
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(Quads().empty());
    ps->GetGameObject().SetActive(true);
    // The burst is due at time 0, so a single frame after enabling brings it back. The Stop in
    // Effect held only for the first start.
    h->Frame();
    EXPECT_EQ(ps->ParticleCount(), 4) << "playOnAwake plays the burst again";
}

}  // namespace
}  // namespace engine::testing
