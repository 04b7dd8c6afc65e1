#pragma once

#include <cstdint>
#include <vector>

#include "engine/animation/AnimatorController.h"

namespace engine {

// The running state of one controller: parameter values, the current state, a cross-fade in
// progress, and the root motion of the last step. Knows nothing of transforms.
//
// A step advances the playing states, then tries at most one transition: those from any state
// first, then the current state's in order. No transition starts while a cross-fade runs.
class AnimatorStateMachine {
public:
    struct Value {
        float f = 0.0f;
        int32_t i = 0;
        bool b = false;
    };
    // One clip sampled at a clip time with a weight; the weights of a step sum to 1.
    struct Sample {
        const AnimationClip* clip;
        float time;
        float weight;
    };

    // Starts over in the default state with the parameters at their defaults; null stops.
    void Reset(const AnimatorController* controller);
    const AnimatorController* Controller() const { return m_controller; }

    Value& At(int parameter) { return m_values[static_cast<size_t>(parameter)]; }
    const Value& At(int parameter) const { return m_values[static_cast<size_t>(parameter)]; }

    void Step(float dt);
    // Jumps to a state, or fades into it over `duration` seconds.
    void Play(int state, float normalizedTime);
    void CrossFade(int state, float duration, float normalizedTime);

    int CurrentState() const { return m_current.state; }
    float CurrentNormalizedTime() const { return m_current.normalized; }
    float CurrentLength() const;
    bool InTransition() const { return m_next.state >= 0; }
    int NextState() const { return m_next.state; }
    float TransitionProgress() const;

    // The clips to pose with, after the last step; valid until the next step, play or reset.
    const std::vector<Sample>& Samples() const { return m_samples; }
    // Root motion of the last step, in the object's own frame; valid until the next step.
    const RootMotion& StepRootMotion() const { return m_root; }

private:
    struct Playing {
        int state = -1;
        float normalized = 0.0f;
        float previous = 0.0f;
    };
    const AnimatorState& StateAt(int index) const;
    float LengthOf(const AnimatorState& s) const;
    bool Loops(const AnimatorState& s) const;
    float Multiplier(const AnimatorState& s) const;
    // The blend weights of a state's motions, into m_weights.
    void BlendWeights(const AnimatorState& s) const;
    void Advance(Playing& p, float dt, float weight);
    bool Holds(const AnimatorStateTransition& t) const;
    bool ExitReached(const AnimatorStateTransition& t) const;
    void Fire(const AnimatorStateTransition& t);
    void CollectSamples(const Playing& p, float weight);

    const AnimatorController* m_controller = nullptr;
    std::vector<Value> m_values;
    Playing m_current;
    Playing m_next;
    float m_fadeElapsed = 0.0f;
    float m_fadeDuration = 0.0f;
    std::vector<Sample> m_samples;
    mutable std::vector<float> m_weights;
    RootMotion m_root;
};

}  // namespace engine
