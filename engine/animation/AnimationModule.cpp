/*
 * Keeps one list of animators and one of legacy clip players, and steps both in each animation
 * phase, animators first. A component stores its own slot, so removal needs no search: it nulls
 * the entry and counts a hole, and Step closes the holes just before it walks that list. Adding
 * and removing also set and clear the component's pointer back to the module.
 */
#include "engine/animation/AnimationModule.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"

namespace engine {

// Removal leaves a hole so a pass in progress keeps its indices; holes close between passes.
template <typename T>
void AnimationModule::Compact(std::vector<T*>& list, size_t& holes) {
    if (holes == 0) {
        return;
    }
    size_t out = 0;
    for (T* item : list) {
        if (item) {
            // In {A, null, C}, C moves from slot 2 to slot 1; with its old number it could no
            // longer be removed.
            item->m_moduleSlot = static_cast<int>(out);
            list[out++] = item;
        }
    }
    list.resize(out);
    holes = 0;
}

template <typename T>
void AnimationModule::AddTo(std::vector<T*>& list, T& item, AnimationModule* module) {
    // Adding twice is harmless, so a component is never listed, and stepped, twice.
    if (item.m_module == module && item.m_moduleSlot >= 0) {
        return;
    }
    item.m_module = module;
    item.m_moduleSlot = static_cast<int>(list.size());
    list.push_back(&item);
}

template <typename T>
void AnimationModule::RemoveFrom(std::vector<T*>& list, T& item, size_t& holes) {
    // A stale slot must not null another component's entry.
    if (item.m_moduleSlot >= 0 && static_cast<size_t>(item.m_moduleSlot) < list.size() &&
        list[static_cast<size_t>(item.m_moduleSlot)] == &item) {
        list[static_cast<size_t>(item.m_moduleSlot)] = nullptr;
        ++holes;
    }
    item.m_moduleSlot = -1;
    item.m_module = nullptr;
}

AnimationModule::AnimationModule() {
    if (Runtime::TryCurrent()) {
        for (Animator* a : FindObjectsOfType<Animator>()) {
            if (a->IsActiveAndEnabled()) {
                Add(*a);
            }
        }
        for (Animation* a : FindObjectsOfType<Animation>()) {
            if (a->IsActiveAndEnabled()) {
                Add(*a);
            }
        }
    }
}

void AnimationModule::Add(Animator& a) {
    AddTo(m_animators, a, this);
}

void AnimationModule::Remove(Animator& a) {
    RemoveFrom(m_animators, a, m_animatorHoles);
}

void AnimationModule::Add(Animation& a) {
    AddTo(m_animations, a, this);
}

void AnimationModule::Remove(Animation& a) {
    RemoveFrom(m_animations, a, m_animationHoles);
}

void AnimationModule::OnAnimate() {
    Step(Time::DeltaTime());
}

void AnimationModule::Step(float dt) {
    Compact(m_animators, m_animatorHoles);
    // Enabled during the pass: their first step is next frame.
    const size_t animators = m_animators.size();
    for (size_t i = 0; i < animators; ++i) {
        if (Animator* a = m_animators[i]) {
            a->Animate(dt);
        }
    }
    // Closed and counted only after the animators ran, so a clip player enabled by one of their
    // handlers still steps this frame.
    Compact(m_animations, m_animationHoles);
    const size_t animations = m_animations.size();
    for (size_t i = 0; i < animations; ++i) {
        if (Animation* a = m_animations[i]) {
            a->Animate(dt);
        }
    }
}

}  // namespace engine
