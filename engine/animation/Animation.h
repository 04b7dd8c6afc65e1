#pragma once

#include <cstdint>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/PoseSampler.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationModule;

enum class WrapMode : uint8_t {
    Default,  // as the clip says
    Once,     // stop at the end, holding the last pose
    Loop,
    PingPong,  // forwards, then backwards, and again
};

// Plays one clip on the object's hierarchy, in the animation phase of the frame. Switching the
// component off holds the pose where it is; switching it on again carries on from there.
class Animation final : public Component {
public:
    AssetRef<AnimationClip> clip;
    // Starts the clip the first time the component is enabled.
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;
    float speed = 1.0f;

    // Starts the clip from its beginning; false without a clip.
    bool Play();
    // Stops and rewinds; the pose stays where it was.
    void Stop();
    // Playing, and enabled on an active object.
    bool IsPlaying() const;
    // Seconds played since the start, unwrapped.
    float ClipTime() const { return m_time; }

    // The animation phase's work for this player; the animation module calls it.
    void Animate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool Loops() const;
    void Sample();

    PoseSampler m_sampler;
    const AnimationClip* m_bound = nullptr;
    float m_time = 0.0f;
    bool m_playing = false;
    bool m_started = false;

    friend class AnimationModule;
    AnimationModule* m_module = nullptr;
    int m_moduleSlot = -1;
};

}  // namespace engine
