/*
 * Drives the animator state machine directly, with no scene or runtime. A test adds parameters and
 * transitions to the controller, calls Start() to resolve it and reset the machine, then sets
 * parameter values through m.At() and advances time with m.Step(). It then checks the current
 * state, its normalized time, the weighted clip samples or the root motion of the step. Parameters
 * and states are addressed by their index in the controller: A is 0, B is 1 and C is 2.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/AnimatorStateMachine.h"

namespace engine::testing {
namespace {

using ParamType = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// Length and loop are set before Prepare(); a test that adds curves afterwards calls Prepare()
// again.
std::shared_ptr<AnimationClip> MakeClip(float length, bool loop) {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = length;
    clip->loop = loop;
    clip->Prepare();
    return clip;
}

// A controller built in code: states "A", "B" and "C" playing one-second clips.
class StateMachineTest : public ::testing::Test {
protected:
    // Also called for each row of the condition table, so it replaces both controller and machine
    // and leaves no parameter or transition from the row before.
    void SetUp() override {
        c = AnimatorController();
        m = AnimatorStateMachine();
        loop = MakeClip(1.0f, true);
        once = MakeClip(1.0f, false);
        for (const char* name : {"A", "B", "C"}) {
            AnimatorState s;
            s.name = name;
            s.clip = loop;
            c.states.push_back(s);
        }
    }
    // Returns the index m.At() takes. The default value is 0, so flags and triggers start unset.
    int Param(const char* name, ParamType type) {
        c.parameters.push_back({name, type, 0.0f});
        return static_cast<int>(c.parameters.size()) - 1;
    }
    // A negative state picks the any-state list. The reference points into a vector, so finish
    // with it before adding another transition to the same list.
    AnimatorStateTransition& From(int state, const char* to) {
        auto& list =
            state < 0 ? c.anyStateTransitions : c.states[static_cast<size_t>(state)].transitions;
        list.push_back({});
        list.back().to = to;
        return list.back();
    }
    // Call it once the states, parameters and transitions are in place, and before m.At() or
    // m.Step().
    void Start() {
        ASSERT_TRUE(c.Resolve(nullptr));
        m.Reset(&c);
    }
    const char* Current() const {
        return c.states[static_cast<size_t>(m.CurrentState())].name.c_str();
    }

    std::shared_ptr<AnimationClip> loop, once;
    AnimatorController c;
    // Start() hands it a pointer to c, so c is declared first and outlives it.
    AnimatorStateMachine m;
};

TEST_F(StateMachineTest, EachConditionKindFiresOnlyWhenItHolds) {
    // Columns: parameter type, condition mode, threshold, value given, whether A -> B fires.
    struct Case {
        ParamType type;
        Mode mode;
        float threshold;
        float value;
        bool fires;
    };
    const Case cases[] = {
        {ParamType::Float, Mode::Greater, 0.5f, 0.6f, true},
        {ParamType::Float, Mode::Greater, 0.5f, 0.5f, false},
        {ParamType::Float, Mode::Less, 0.5f, 0.4f, true},
        {ParamType::Float, Mode::Less, 0.5f, 0.5f, false},
        {ParamType::Int, Mode::Greater, 1.0f, 2.0f, true},
        {ParamType::Int, Mode::Less, 1.0f, 1.0f, false},
        {ParamType::Int, Mode::Equals, -1.0f, -1.0f, true},
        {ParamType::Int, Mode::Equals, 1.0f, 2.0f, false},
        {ParamType::Int, Mode::NotEqual, 1.0f, 2.0f, true},
        {ParamType::Int, Mode::NotEqual, 1.0f, 1.0f, false},
        {ParamType::Bool, Mode::True, 0.0f, 1.0f, true},
        {ParamType::Bool, Mode::True, 0.0f, 0.0f, false},
        {ParamType::Bool, Mode::False, 0.0f, 0.0f, true},
        {ParamType::Bool, Mode::False, 0.0f, 1.0f, false},
        {ParamType::Trigger, Mode::Trigger, 0.0f, 1.0f, true},
        {ParamType::Trigger, Mode::Trigger, 0.0f, 0.0f, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "type " << int(k.type) << " mode " << int(k.mode) << " value " << k.value);
        SetUp();
        c.parameters.clear();
        const int p = Param("P", k.type);
        From(0, "B").conditions.push_back({"P", k.mode, k.threshold});
        Start();
        // All three fields are filled, so the row's value is there whichever one the type reads:
        // 0.6 becomes f 0.6, i 0 and b true.
        auto& v = m.At(p);
        v.f = k.value;
        v.i = static_cast<int32_t>(k.value);
        v.b = k.value != 0.0f;
        m.Step(0.1f);
        // Greater and Less are strict: a value equal to the threshold stays in A.
        EXPECT_STREQ(Current(), k.fires ? "B" : "A");
    }
}

TEST_F(StateMachineTest, ATriggerIsConsumedByTheTransitionItFires) {
    const int t = Param("Go", ParamType::Trigger);
    From(0, "B").conditions.push_back({"Go", Mode::Trigger});
    From(1, "A").conditions.push_back({"Go", Mode::Trigger});
    Start();

    m.At(t).b = true;
    m.Step(0.1f);
    EXPECT_STREQ(Current(), "B");
    EXPECT_FALSE(m.At(t).b) << "consumed by A -> B";
    m.Step(0.1f);
    EXPECT_STREQ(Current(), "B") << "the same trigger does not also fire B -> A";

    m.At(t).b = true;
    m.Step(0.1f);
    EXPECT_STREQ(Current(), "A");
}

TEST_F(StateMachineTest, ExitTimeFiresAtThatPointOfEachPass) {
    const int flag = Param("Flag", ParamType::Bool);
    auto& t = From(0, "B");
    t.hasExitTime = true;
    t.exitTime = 0.75f;
    t.conditions.push_back({"Flag", Mode::True});
    Start();

    // Steps of 1/8 s land exactly on the quarters.
    for (int i = 0; i < 8; ++i) {
        m.Step(0.125f);
    }
    EXPECT_STREQ(Current(), "A") << "the condition was false when 0.75 passed";
    // The eight steps ended at 1.0, past the first exit point. Raising the flag now must not fire
    // late: five more steps reach 1.625 and the sixth reaches 1.75.
    m.At(flag).b = true;
    for (int i = 0; i < 5; ++i) {
        m.Step(0.125f);
        EXPECT_STREQ(Current(), "A") << "before 1.75, step " << i;
    }
    m.Step(0.125f);
    EXPECT_STREQ(Current(), "B") << "at 1.75, the second pass's exit point";
}

TEST_F(StateMachineTest, ExitTimeOfAClipThatDoesNotLoopWaitsForItsEnd) {
    c.states[0].clip = once;
    From(0, "B").hasExitTime = true;  // exit time 1, no conditions
    Start();
    // Seven steps reach 0.875 s, one short of the clip's end; the eighth lands on 1.
    for (int i = 0; i < 7; ++i) {
        m.Step(0.125f);
    }
    EXPECT_STREQ(Current(), "A");
    m.Step(0.125f);
    EXPECT_STREQ(Current(), "B");
}

TEST_F(StateMachineTest, ABlendCrossFadesOverItsDurationThenSettles) {
    const int flag = Param("Flag", ParamType::Bool);
    auto& t = From(0, "B");
    t.conditions.push_back({"Flag", Mode::True});
    t.duration = 0.5f;
    t.offset = 0.25f;
    Start();
    m.At(flag).b = true;
    // The fade begins at the end of this step, so B has no weight yet, and A stays the current
    // state until the fade is over.
    m.Step(0.25f);
    ASSERT_TRUE(m.InTransition());
    EXPECT_STREQ(Current(), "A");
    ASSERT_EQ(m.Samples().size(), 1u) << "the fade starts with all of A";
    EXPECT_FLOAT_EQ(m.Samples()[0].weight, 1.0f);

    // 0.25 s of a 0.5 s fade gives each state half the weight, and B is at 0.25 + 0.25 = 0.5.
    m.Step(0.25f);
    ASSERT_EQ(m.Samples().size(), 2u);
    EXPECT_FLOAT_EQ(m.Samples()[0].weight, 0.5f);
    EXPECT_FLOAT_EQ(m.Samples()[1].weight, 0.5f);
    EXPECT_FLOAT_EQ(m.Samples()[1].time, 0.5f) << "B started at its offset and ran 0.25 s";

    m.Step(0.25f);
    EXPECT_FALSE(m.InTransition());
    EXPECT_STREQ(Current(), "B");
    ASSERT_EQ(m.Samples().size(), 1u);
    EXPECT_FLOAT_EQ(m.Samples()[0].weight, 1.0f);
    EXPECT_FLOAT_EQ(m.CurrentNormalizedTime(), 0.75f);
}

TEST_F(StateMachineTest, AnyStateTransitionsComeFirstAndRestartTheirStateOnlyWhenAllowed) {
    const int hit = Param("Hit", ParamType::Trigger);
    const int flag = Param("Flag", ParamType::Bool);
    From(-1, "C").conditions.push_back({"Hit", Mode::Trigger});
    From(0, "B").conditions.push_back({"Flag", Mode::True});
    Start();

    m.At(hit).b = true;
    m.At(flag).b = true;
    m.Step(0.5f);
    EXPECT_STREQ(Current(), "C") << "any state is tried before A's own";

    m.Step(0.25f);
    m.At(hit).b = true;
    m.Step(0.25f);
    EXPECT_STREQ(Current(), "C");
    // C was entered at time 0 at the end of the 0.5 s step, so the two quarter steps since then
    // give 0.5.
    EXPECT_FLOAT_EQ(m.CurrentNormalizedTime(), 0.5f) << "not restarted";
    EXPECT_TRUE(m.At(hit).b) << "a transition that did not fire leaves the trigger set";

    // The trigger left set above now fires, and the change is read from c without another Start().
    c.anyStateTransitions[0].canTransitionToSelf = true;
    m.Step(0.25f);
    EXPECT_STREQ(Current(), "C");
    EXPECT_FLOAT_EQ(m.CurrentNormalizedTime(), 0.0f) << "restarted";
    EXPECT_FALSE(m.At(hit).b);
}

TEST_F(StateMachineTest, RootMotionCarriesOverTheWrapOfALoopingClip) {
    auto stride = MakeClip(1.0f, true);
    stride->curves.push_back(
        {"", ClipProperty::RootPositionZ, AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f)});
    stride->Prepare();
    c.states[0].clip = stride;
    Start();
    float travelled = 0.0f;
    for (int i = 0; i < 6; ++i) {
        m.Step(0.25f);
        // Differences of the bare curve would lose 2 m at the wrap and add up to 1; the step's
        // motion has to bridge it.
        travelled += m.StepRootMotion().position.z;
    }
    EXPECT_NEAR(travelled, 3.0f, 1e-4f) << "1.5 s at 2 m/s, across one wrap";
}

TEST_F(StateMachineTest, ABlendedStateWeighsItsMotionsByTheParameter) {
    const int speed = Param("Speed", ParamType::Float);
    auto walk = MakeClip(1.0f, true);
    auto run = MakeClip(0.5f, true);
    AnimatorState& s = c.states[0];
    // With no clip of its own the state plays its motions, placed at parameter values 1 for walk
    // and 3 for run.
    s.clip = nullptr;
    s.blendParameter = "Speed";
    s.motions = {{walk, 1.0f}, {run, 3.0f}};
    Start();

    // Columns: parameter value, weight of walk, weight of run.
    const float cases[][3] = {
        {0.0f, 1.0f, 0.0f}, {1.5f, 0.75f, 0.25f}, {3.0f, 0.0f, 1.0f}, {9.0f, 0.0f, 1.0f}};
    // Between the two values the weight runs linearly: 1.5 gives run (1.5 - 1) / (3 - 1) = 0.25.
    // Outside them the nearest motion takes all, as at 0 and 9.
    for (const auto& k : cases) {
        SCOPED_TRACE(k[0]);
        m.At(speed).f = k[0];
        // A zero step refreshes the samples without moving time, so the last check still starts at
        // 0.
        m.Step(0.0f);
        // Summed per clip, so a clip with no sample counts as 0.
        float w[2] = {0.0f, 0.0f};
        for (const auto& sample : m.Samples()) {
            w[sample.clip == run.get() ? 1 : 0] += sample.weight;
        }
        EXPECT_FLOAT_EQ(w[0], k[1]);
        EXPECT_FLOAT_EQ(w[1], k[2]);
    }
    m.At(speed).f = 2.0f;  // half and half: one pass lasts 0.75 s
    // The clip lengths blend by weight, 0.5 * 1 + 0.5 * 0.5 = 0.75 s, so 0.375 s is half a pass.
    m.Step(0.375f);
    EXPECT_FLOAT_EQ(m.CurrentNormalizedTime(), 0.5f);
}

}  // namespace
}  // namespace engine::testing
