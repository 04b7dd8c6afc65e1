/*
 * Describes the animation data and components to the type registry: text names for enumerators,
 * member pointers for records, loader functions for assets, and fields or accessors for
 * components. The enumerations and records registered here come before the types that hold them,
 * so a clip follows its curves and a controller follows its states. The text names are separate
 * from the C++ identifiers: renaming a member in code leaves its registered name as it was, while
 * changing a string here changes the name.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Avatar.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAnimationTypes(TypeRegistry& r) {
    // Each entry is a single scalar. Of the root's rotation only y is offered, which matches
    // Animator::Animate, where root motion turns the object by one yaw angle about the up axis.
    r.Enum<ClipProperty>("ClipProperty", {{"localPosition.x", ClipProperty::LocalPositionX},
                                          {"localPosition.y", ClipProperty::LocalPositionY},
                                          {"localPosition.z", ClipProperty::LocalPositionZ},
                                          {"localEulerAngles.x", ClipProperty::LocalEulerX},
                                          {"localEulerAngles.y", ClipProperty::LocalEulerY},
                                          {"localEulerAngles.z", ClipProperty::LocalEulerZ},
                                          {"localScale.x", ClipProperty::LocalScaleX},
                                          {"localScale.y", ClipProperty::LocalScaleY},
                                          {"localScale.z", ClipProperty::LocalScaleZ},
                                          {"rootPosition.x", ClipProperty::RootPositionX},
                                          {"rootPosition.y", ClipProperty::RootPositionY},
                                          {"rootPosition.z", ClipProperty::RootPositionZ},
                                          {"rootRotation.y", ClipProperty::RootRotationY}});
    // A curve names one property, so animating a whole position takes three curves, one each for
    // x, y and z.
    r.Record<ClipCurve>("ClipCurve")
        .Field("path", &ClipCurve::path)
        .Field("property", &ClipCurve::property)
        .Field("keys", &ClipCurve::keys);
    r.Asset<AnimationClip>("AnimationClip", LoadAnimationClip)
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("curves", &AnimationClip::curves);

    using B = HumanBodyBones;
    // Animator uses the enumerator's value as an index into arrays sized by LastBone, so a bone
    // added here needs an enumerator below LastBone. LastBone itself is only a bound and gets no
    // name.
    r.Enum<B>("HumanBodyBones", {{"Hips", B::Hips},
                                 {"LeftUpperLeg", B::LeftUpperLeg},
                                 {"RightUpperLeg", B::RightUpperLeg},
                                 {"LeftLowerLeg", B::LeftLowerLeg},
                                 {"RightLowerLeg", B::RightLowerLeg},
                                 {"LeftFoot", B::LeftFoot},
                                 {"RightFoot", B::RightFoot},
                                 {"Spine", B::Spine},
                                 {"Chest", B::Chest},
                                 {"Neck", B::Neck},
                                 {"Head", B::Head},
                                 {"LeftShoulder", B::LeftShoulder},
                                 {"RightShoulder", B::RightShoulder},
                                 {"LeftUpperArm", B::LeftUpperArm},
                                 {"RightUpperArm", B::RightUpperArm},
                                 {"LeftLowerArm", B::LeftLowerArm},
                                 {"RightLowerArm", B::RightLowerArm},
                                 {"LeftHand", B::LeftHand},
                                 {"RightHand", B::RightHand},
                                 {"LeftToes", B::LeftToes},
                                 {"RightToes", B::RightToes},
                                 {"LeftEye", B::LeftEye},
                                 {"RightEye", B::RightEye},
                                 {"Jaw", B::Jaw},
                                 {"UpperChest", B::UpperChest}});
    // Animator looks `path` up from the transform that carries it, so the path is relative to that
    // object. If two entries name the same bone, the later one counts.
    r.Record<HumanBone>("HumanBone")
        .Field("bone", &HumanBone::bone)
        .Field("path", &HumanBone::path);
    // Not every bone has to be listed. Animator treats the skeleton as humanoid once hips, spine,
    // head and both legs down to the feet are found.
    r.Asset<Avatar>("Avatar", LoadAvatar).Field("humanBones", &Avatar::humanBones);

    using P = AnimatorControllerParameterType;
    // The type decides which member of the stored value Animator touches: `f` for Float, `i` for
    // Int, and `b` for both Bool and Trigger.
    r.Enum<P>("AnimatorControllerParameterType",
              {{"Float", P::Float}, {"Int", P::Int}, {"Bool", P::Bool}, {"Trigger", P::Trigger}});
    using M = AnimatorConditionMode;
    r.Enum<M>("AnimatorConditionMode", {{"Greater", M::Greater},
                                        {"Less", M::Less},
                                        {"Equals", M::Equals},
                                        {"NotEqual", M::NotEqual},
                                        {"True", M::True},
                                        {"False", M::False},
                                        {"Trigger", M::Trigger}});
    // "default" is read by the controller's loader, by the parameter's type.
    r.Record<AnimatorControllerParameter>("AnimatorControllerParameter")
        .Field("name", &AnimatorControllerParameter::name)
        .Field("type", &AnimatorControllerParameter::type);
    // There is one numeric threshold whatever the mode; an expected boolean is expressed by the
    // modes True and False instead.
    r.Record<AnimatorCondition>("AnimatorCondition")
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
    // The record has no field for the state it leaves. That follows from where it is listed: in a
    // state's `transitions`, or in the controller's `anyStateTransitions`.
    r.Record<AnimatorStateTransition>("AnimatorStateTransition")
        .Field("to", &AnimatorStateTransition::to)
        .Field("conditions", &AnimatorStateTransition::conditions)
        .Field("hasExitTime", &AnimatorStateTransition::hasExitTime)
        .Field("exitTime", &AnimatorStateTransition::exitTime)
        .Field("duration", &AnimatorStateTransition::duration)
        .Field("offset", &AnimatorStateTransition::offset)
        .Field("canTransitionToSelf", &AnimatorStateTransition::canTransitionToSelf);
    r.Record<BlendMotion>("BlendMotion")
        .Field("clip", &BlendMotion::clip)
        .Field("threshold", &BlendMotion::threshold);
    // Animator looks at `clip` first and turns to `motions` only when `clip` is null, for example
    // when it reports whether the state loops.
    r.Record<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed)
        .Field("speedParameter", &AnimatorState::speedParameter)
        .Field("blendParameter", &AnimatorState::blendParameter)
        .Field("motions", &AnimatorState::motions)
        .Field("transitions", &AnimatorState::transitions);
    // The controller's `parameters` member, which Animator searches by name, is not among these
    // fields, so code that goes by the registered fields does not see it.
    r.Asset<AnimatorController>("AnimatorController", LoadAnimatorController)
        .Field("states", &AnimatorController::states)
        .Field("anyStateTransitions", &AnimatorController::anyStateTransitions)
        .Field("defaultState", &AnimatorController::defaultState);

    // The controller and the avatar go through setters because a change must also reset the state
    // machine or drop resolved bones and the sampler's binding. The cast picks the AssetRef
    // overload; the setter also has a path overload, and its bare name would be ambiguous. The
    // other three are plain fields, since Animator reads them afresh when it needs them.
    r.Component<Animator>("Animator")
        .Property("runtimeAnimatorController", &Animator::RuntimeAnimatorController,
                  static_cast<void (Animator::*)(AssetRef<AnimatorController>)>(
                      &Animator::SetRuntimeAnimatorController))
        .Property("avatar", &Animator::GetAvatar, &Animator::SetAvatar)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("speed", &Animator::speed)
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);

    r.Enum<WrapMode>("WrapMode", {{"Default", WrapMode::Default},
                                  {"Once", WrapMode::Once},
                                  {"Loop", WrapMode::Loop},
                                  {"PingPong", WrapMode::PingPong}});
    // All four are bare members, so setting `clip` here runs no setter, unlike the controller of
    // an Animator.
    r.Component<Animation>("Animation")
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("speed", &Animation::speed);
}

}  // namespace engine
