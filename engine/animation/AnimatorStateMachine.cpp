/*
 * Plays a resolved controller: it advances clip times, picks transitions and lists the weighted
 * clips to pose with. Step moves the playing states, tries transitions when no fade runs, then
 * rebuilds the samples; Fire, Play and CrossFade change the state. Normalized times are not
 * wrapped, which the exit-time test relies on. BlendWeights leaves its result in the shared
 * m_weights, so it has to run for the right state before the weights are read.
 */
#include "engine/animation/AnimatorStateMachine.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

using ParamType = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// Null leaves no current state and no samples. Otherwise the controller must be resolved and
// outlive its use here, as only the pointer is kept. Samples are collected at once, so they are
// ready before the first step.
void AnimatorStateMachine::Reset(const AnimatorController* controller) {
    m_controller = controller;
    m_values.clear();
    m_samples.clear();
    m_root = {};
    m_current = {};
    m_next = {};
    m_fadeElapsed = m_fadeDuration = 0.0f;
    if (!controller) {
        return;
    }
    for (const AnimatorControllerParameter& p : controller->parameters) {
        Value v;
        // All three fields are filled so that readers can pick the one for the type: a default of
        // 2.5 gives f = 2.5, i = 2, b = true. Triggers stay unset.
        if (p.type != ParamType::Trigger) {
            v.f = p.defaultValue;
            v.i = static_cast<int32_t>(p.defaultValue);
            v.b = p.defaultValue != 0.0f;
        }
        m_values.push_back(v);
    }
    m_current.state = controller->DefaultStateIndex();
    CollectSamples(m_current, 1.0f);
}

const AnimatorState& AnimatorStateMachine::StateAt(int index) const {
    return m_controller->states[static_cast<size_t>(index)];
}

void AnimatorStateMachine::BlendWeights(const AnimatorState& s) const {
    const size_t n = s.motions.size();
    m_weights.assign(n, 0.0f);
    if (n == 0) {
        return;
    }
    const float v = s.blendParameterIndex >= 0 ? At(s.blendParameterIndex).f : 0.0f;
    if (v <= s.motions.front().threshold) {
        m_weights.front() = 1.0f;
        return;
    }
    if (v >= s.motions.back().threshold) {
        m_weights.back() = 1.0f;
        return;
    }
    // Here v lies strictly between the outer thresholds, so the first `hi` above it closes its
    // segment. With thresholds 0, 2, 6 and v = 3, a = (3 - 2) / (6 - 2) = 0.25 and the weights are
    // 0, 0.75, 0.25.
    for (size_t k = 0; k + 1 < n; ++k) {
        const float lo = s.motions[k].threshold;
        const float hi = s.motions[k + 1].threshold;
        if (v < hi) {
            const float a = (v - lo) / (hi - lo);
            m_weights[k] = 1.0f - a;
            m_weights[k + 1] = a;
            return;
        }
    }
}

// A blend lasts the weighted mean of its clips: lengths 1 and 2 with weights 0.75 and 0.25 give
// 1.25 seconds. Overwrites m_weights.
float AnimatorStateMachine::LengthOf(const AnimatorState& s) const {
    float length = 0.0f;
    if (s.clip) {
        length = s.clip->Length();
    } else if (!s.motions.empty()) {
        BlendWeights(s);
        for (size_t k = 0; k < s.motions.size(); ++k) {
            length += m_weights[k] * s.motions[k].clip->Length();
        }
    }
    // A state without a clip, or with a single-pose clip, counts seconds.
    return length > 1e-6f ? length : 1.0f;
}

float AnimatorStateMachine::CurrentLength() const {
    return m_current.state >= 0 ? LengthOf(StateAt(m_current.state)) : 0.0f;
}

bool AnimatorStateMachine::Loops(const AnimatorState& s) const {
    if (s.clip) {
        return s.clip->loop;
    }
    return !s.motions.empty() && s.motions.front().clip->loop;
}

float AnimatorStateMachine::Multiplier(const AnimatorState& s) const {
    return s.speed * (s.speedParameterIndex >= 0 ? At(s.speedParameterIndex).f : 1.0f);
}

// Time moves even at weight 0; only root motion depends on the weight. With length 4, multiplier 2
// and dt 0.5, normalized time grows by 0.25.
void AnimatorStateMachine::Advance(Playing& p, float dt, float weight) {
    const AnimatorState& s = StateAt(p.state);
    const float length = LengthOf(s);
    p.previous = p.normalized;
    p.normalized += dt * Multiplier(s) / length;
    if (weight <= 0.0f) {
        return;
    }
    auto add = [&](const AnimationClip& clip, float w) {
        if (!clip.HasRootMotion() || w <= 0.0f) {
            return;
        }
        const RootMotion d =
            clip.RootDelta(p.previous * clip.Length(), p.normalized * clip.Length());
        m_root.position += d.position * w;
        m_root.yawDegrees += d.yawDegrees * w;
    };
    if (s.clip) {
        add(*s.clip, weight);
    } else if (!s.motions.empty()) {
        BlendWeights(s);
        for (size_t k = 0; k < s.motions.size(); ++k) {
            add(*s.motions[k].clip, weight * m_weights[k]);
        }
    }
}

float AnimatorStateMachine::TransitionProgress() const {
    if (!InTransition()) {
        return 0.0f;
    }
    return m_fadeDuration > 0.0f ? Mathf::Clamp01(m_fadeElapsed / m_fadeDuration) : 1.0f;
}

// True for an empty list. Relies on Resolve having set the indices and matched each mode to its
// parameter type.
bool AnimatorStateMachine::Holds(const AnimatorStateTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = At(c.parameterIndex);
        const bool isInt =
            m_controller->parameters[static_cast<size_t>(c.parameterIndex)].type == ParamType::Int;
        const float number = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case Mode::Greater:
                ok = number > c.threshold;
                break;
            case Mode::Less:
                ok = number < c.threshold;
                break;
            case Mode::Equals:
                ok = v.i == static_cast<int32_t>(c.threshold);
                break;
            case Mode::NotEqual:
                ok = v.i != static_cast<int32_t>(c.threshold);
                break;
            case Mode::True:
            case Mode::Trigger:
                ok = v.b;
                break;
            case Mode::False:
                ok = !v.b;
                break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool AnimatorStateMachine::ExitReached(const AnimatorStateTransition& t) const {
    if (!t.hasExitTime) {
        return true;
    }
    const float e = t.exitTime;
    // With e = 0.75, a step from 1.7 to 1.8 goes from floor(0.95) = 0 to floor(1.05) = 1 and
    // counts; the next one, to 1.9, stays at 1. If the conditions fail on the crossing step, the
    // transition waits for the next pass.
    if (e < 1.0f && Loops(StateAt(m_current.state))) {
        // Each pass of the loop crosses e + k once.
        return std::floor(m_current.normalized - e) > std::floor(m_current.previous - e);
    }
    return m_current.normalized >= e;
}

void AnimatorStateMachine::Fire(const AnimatorStateTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        if (c.mode == Mode::Trigger) {
            At(c.parameterIndex).b = false;
        }
    }
    CrossFade(t.destination, t.duration, t.offset);
}

void AnimatorStateMachine::Play(int state, float normalizedTime) {
    m_current = {state, normalizedTime, normalizedTime};
    m_next = {};
    m_fadeElapsed = m_fadeDuration = 0.0f;
    m_samples.clear();
    CollectSamples(m_current, 1.0f);
}

// Replaces a running fade and drops its target, while the current state stays the source. Unlike
// Play, a real fade leaves the samples for Step to rebuild.
void AnimatorStateMachine::CrossFade(int state, float duration, float normalizedTime) {
    if (duration <= 0.0f) {
        Play(state, normalizedTime);
        return;
    }
    m_next = {state, normalizedTime, normalizedTime};
    m_fadeElapsed = 0.0f;
    m_fadeDuration = duration;
}

void AnimatorStateMachine::Step(float dt) {
    m_root = {};
    if (!m_controller) {
        return;
    }
    if (InTransition()) {
        // Progress is taken before m_fadeElapsed grows, so root motion uses the weights from the
        // start of the step. With a fade of 0.5 seconds and dt 0.25, w is 0, then 0.5, and the
        // second step ends the fade.
        const float w = TransitionProgress();
        Advance(m_current, dt, 1.0f - w);
        Advance(m_next, dt, w);
        m_fadeElapsed += dt;
        if (m_fadeElapsed >= m_fadeDuration) {
            m_current = m_next;
            m_next = {};
            m_fadeElapsed = m_fadeDuration = 0.0f;
        }
    } else {
        Advance(m_current, dt, 1.0f);
    }
    if (!InTransition()) {
        bool fired = false;
        for (const AnimatorStateTransition& t : m_controller->anyStateTransitions) {
            // Without the destination test, a condition that stays true would restart the same
            // state over and over.
            if ((t.destination != m_current.state || t.canTransitionToSelf) && Holds(t)) {
                Fire(t);
                fired = true;
                break;
            }
        }
        if (!fired) {
            for (const AnimatorStateTransition& t : StateAt(m_current.state).transitions) {
                if (ExitReached(t) && Holds(t)) {
                    Fire(t);
                    break;
                }
            }
        }
    }
    // Drops what Play collected if a transition without a fade just fired, which would otherwise
    // be listed twice. A fade that has just started has w = 0, so only the current state gives
    // samples.
    m_samples.clear();
    const float w = TransitionProgress();
    CollectSamples(m_current, 1.0f - w);
    if (InTransition()) {
        CollectSamples(m_next, w);
    }
}

// Appends without clearing, so that both states of a fade can be collected; callers clear the list
// first. A state without clip or motions adds nothing.
void AnimatorStateMachine::CollectSamples(const Playing& p, float weight) {
    if (weight <= 0.0f || p.state < 0) {
        return;
    }
    const AnimatorState& s = StateAt(p.state);
    if (s.clip) {
        m_samples.push_back(
            {s.clip.get(), s.clip->WrapTime(p.normalized * s.clip->Length()), weight});
        return;
    }
    BlendWeights(s);
    for (size_t k = 0; k < s.motions.size(); ++k) {
        if (m_weights[k] > 0.0f) {
            const AnimationClip& clip = *s.motions[k].clip;
            m_samples.push_back(
                {&clip, clip.WrapTime(p.normalized * clip.Length()), weight * m_weights[k]});
        }
    }
}

}  // namespace engine
