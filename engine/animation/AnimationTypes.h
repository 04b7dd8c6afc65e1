#pragma once

namespace engine {

class TypeRegistry;

// Registers Animator, Animation, the AnimationClip, AnimatorController and Avatar kinds, and
// their records and enumerations. Add an AnimationModule to the runtime to run them.
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace engine
