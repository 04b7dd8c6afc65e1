/*
 * Advances a play time, maps it to a time within the clip and poses the object's hierarchy there
 * through the sampler. Enabling the component registers it with the animation module, whose calls
 * to Animate then move it on. The play time is kept unwrapped, and wrapping happens only when
 * sampling.
 */
#include "engine/animation/Animation.h"

#include "engine/animation/AnimationModule.h"
#include "engine/core/Runtime.h"

namespace engine {

bool Animation::Loops() const {
    switch (wrapMode) {
        case WrapMode::Default:
            return clip && clip->loop;
        case WrapMode::Once:
            return false;
        case WrapMode::Loop:
        case WrapMode::PingPong:
            return true;
    }
    return false;
}

bool Animation::Play() {
    if (!clip) {
        return false;
    }
    m_time = 0.0f;
    m_playing = true;
    // Applies the first pose at once, without waiting for the next animation phase.
    Sample();
    return true;
}

void Animation::Stop() {
    m_playing = false;
    m_time = 0.0f;
}

bool Animation::IsPlaying() const {
    return m_playing && IsActiveAndEnabled();
}

void Animation::Sample() {
    if (!clip) {
        return;
    }
    // Binding is repeated only when `clip` points to another asset than last time.
    if (m_bound != clip.get()) {
        m_sampler.Bind(GetTransform(), {clip.get()}, {}, this);
        m_bound = clip.get();
    }
    const float length = clip->Length();
    // With a 2 s clip and 2.5 s played, ping-pong samples at 1.5, a loop at 0.5 and a single run
    // at 2.
    float t = m_time;
    if (length > 0.0f) {
        if (wrapMode == WrapMode::PingPong) {
            t = Mathf::PingPong(m_time, length);
        } else if (Loops()) {
            t = Mathf::Repeat(m_time, length);
        } else {
            t = Mathf::Clamp(m_time, 0.0f, length);
        }
    }
    const AnimatorStateMachine::Sample s{clip.get(), t, 1.0f};
    m_sampler.Pose({&s, 1});
}

void Animation::Animate(float dt) {
    if (!m_playing || !clip) {
        return;
    }
    m_time += dt * speed;
    Sample();
    // Tested after sampling, so the final pose is applied before playing ends.
    if (!Loops() && m_time >= clip->Length()) {
        m_playing = false;
    }
}

void Animation::OnEnable() {
    if (Runtime* rt = Runtime::TryCurrent()) {
        if (auto* module = rt->GetModule<AnimationModule>()) {
            module->Add(*this);
        }
    }
    if (!m_started) {
        m_started = true;
        if (playAutomatically) {
            Play();
        }
    }
}

void Animation::OnDisable() {
    if (m_module) {
        m_module->Remove(*this);
    }
}

}  // namespace engine
