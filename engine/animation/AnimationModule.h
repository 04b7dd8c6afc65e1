#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/RuntimeModule.h"

namespace engine {

class Animator;
class Animation;

// Runs the animation phase of the frame: every enabled animator, then every enabled legacy
// clip player, in the order they were enabled. Components find the module when they are
// enabled; one added after objects exist takes over the enabled ones it finds.
class AnimationModule final : public RuntimeModule {
public:
    AnimationModule();

    void OnAnimate() override;
    // The phase's work for a frame of `dt` seconds of game time.
    void Step(float dt);

    void Add(Animator& a);
    void Remove(Animator& a);
    void Add(Animation& a);
    void Remove(Animation& a);
    size_t AnimatorCount() const { return m_animators.size() - m_animatorHoles; }

private:
    template <typename T>
    static void Compact(std::vector<T*>& list, size_t& holes);
    template <typename T>
    static void AddTo(std::vector<T*>& list, T& item, AnimationModule* module);
    template <typename T>
    static void RemoveFrom(std::vector<T*>& list, T& item, size_t& holes);

    std::vector<Animator*> m_animators;
    std::vector<Animation*> m_animations;
    size_t m_animatorHoles = 0;
    size_t m_animationHoles = 0;
};

}  // namespace engine
