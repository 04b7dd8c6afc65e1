#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateMachine.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/PoseSampler.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class AnimationModule;

enum class AvatarIKGoal : uint8_t { LeftFoot, RightFoot, LeftHand, RightHand };

struct AnimatorStateInfo {
    std::string name;
    // Passes of the state's clip so far: 0.5 halfway through the first, 2.25 into the third.
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds of one pass
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

// Plays an animator controller on the object's skeleton. Each frame, in the animation phase
// (after the frame steps and waiting routines, before the late steps), an enabled animator with
// a controller steps its state machine and poses the bones, then:
//   1. root motion: the components of its object that handle OnAnimatorMove are called;
//      when none does, the clips' root motion moves the object if `applyRootMotion` is set;
//   2. IK: the components that handle OnAnimatorIK are called (they set IK goals and the
//      look-at), then a humanoid skeleton solves them: two-bone legs and arms, and a turn of
//      spine, head and eyes. Goal weights last one pass; set them in OnAnimatorIK.
// A disabled animator poses nothing and calls nothing.
class Animator final : public Component {
public:
    bool applyRootMotion = false;
    // Scales the controller's time.
    float speed = 1.0f;
    // Off: re-enabling starts the controller over with its parameters at their defaults.
    bool keepAnimatorStateOnDisable = false;

    const AssetRef<AnimatorController>& RuntimeAnimatorController() const { return m_controller; }
    // Starts the new controller in its default state; setting the one in use changes nothing.
    void SetRuntimeAnimatorController(AssetRef<AnimatorController> controller);
    // Loads the controller at a content path; a missing or wrong asset logs an error and leaves
    // the animator with no controller. True when a controller was set.
    bool SetRuntimeAnimatorController(std::string_view path);

    const AssetRef<Avatar>& GetAvatar() const { return m_avatar; }
    void SetAvatar(AssetRef<Avatar> avatar);
    // A humanoid skeleton whose required bones were all found.
    bool IsHuman();
    // Null without a humanoid skeleton or without that bone.
    Transform* GetBoneTransform(HumanBodyBones bone);

    // Parameters. A name the controller lacks (or of another kind) logs one warning per name
    // and reads as 0 / false.
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name);
    int GetInteger(std::string_view name);
    bool GetBool(std::string_view name);

    void Play(std::string_view state, float normalizedTime = 0.0f);
    void CrossFade(std::string_view state, float duration, float normalizedTime = 0.0f);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // Root motion of this frame's step, in world space.
    Vector3 DeltaPosition() const { return m_deltaPosition; }
    Quaternion DeltaRotation() const { return m_deltaRotation; }
    // Moves the object's transform by this frame's root motion (for OnAnimatorMove handlers).
    void ApplyBuiltinRootMotion();
    // How root motion reaches an object when no component of it handles OnAnimatorMove; null
    // (the default) moves the transform. A game whose bodies carry a character collider or a
    // rigid body installs one that moves those instead. Process-wide.
    using RootMotionApplier = void (*)(Animator& animator);
    static void SetRootMotionApplier(RootMotionApplier applier);

    void SetIKPosition(AvatarIKGoal goal, Vector3 position);
    void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    void SetLookAtPosition(Vector3 position);
    // Overall weight, then the shares of the spine, head and eyes; `clampWeight` 0 lets the
    // head turn freely, 0.5 up to 90 degrees from the body's facing, 1 not at all.
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                         float eyesWeight = 0.0f, float clampWeight = 0.5f);

    // The animation phase's work for this animator; the animation module calls it.
    void Animate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Goal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    struct LookAt {
        Vector3 position;
        float weight = 0.0f;
        float body = 0.0f;
        float head = 1.0f;
        float eyes = 0.0f;
        float clamp = 0.5f;
    };

    // Index of a parameter of `type`, or -1 after a warning (once per name).
    int Parameter(std::string_view name, AnimatorControllerParameterType type);
    void Warn(std::string_view key, const std::string& message);
    void ResolveBones();
    void Bind();
    bool AnyIKWeight() const;
    void SolveIK();
    Vector3 RestForwardOf(Transform& bone);
    void CallHandlers(bool move);

    AssetRef<AnimatorController> m_controller;
    AssetRef<Avatar> m_avatar;
    AnimatorStateMachine m_machine;
    PoseSampler m_sampler;
    bool m_bound = false;
    bool m_bonesResolved = false;
    bool m_human = false;
    bool m_ikOwned = false;  // the IK bones are posed each frame once IK has been used
    bool m_restartOnEnable = false;
    std::array<Ref<Transform>, static_cast<size_t>(HumanBodyBones::LastBone)> m_bones;
    std::array<Vector3, static_cast<size_t>(HumanBodyBones::LastBone)> m_restForward;
    std::array<Goal, 4> m_goals;
    LookAt m_lookAt;
    Vector3 m_deltaPosition;
    Quaternion m_deltaRotation;
    std::set<std::string, std::less<>> m_warned;
    AnimationModule* m_module = nullptr;

    friend class AnimationModule;
    int m_moduleSlot = -1;
};

}  // namespace engine
