#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorStateMachine.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Object;

// Writes weighted clip samples onto the transforms below an animated object. Every transform
// some bound clip animates is written on each pose: channels the playing clips leave alone
// take the transform's rest value, the one it had when it was first bound.
class PoseSampler {
public:
    // Binds the clips' curves below `root`. `rotationTargets` also get their rotation rewritten
    // on each pose (bones that IK turns afterwards). Transforms bound before keep their rest
    // values; those no longer bound are put back to them. A curve whose path leads nowhere is
    // skipped with a warning about `context`.
    void Bind(Transform& root, const std::vector<const AnimationClip*>& clips,
              const std::vector<Transform*>& rotationTargets, const Object* context);
    // Puts every bound transform back to its rest pose and forgets the binding.
    void Unbind();
    bool HasClip(const AnimationClip* clip) const { return Find(clip) >= 0; }
    // The rest rotation of a bound transform; the present one for any other.
    Quaternion RestRotationOf(const Transform& t) const;
    size_t BoneCount() const { return m_slots.size(); }

    // Poses from samples whose weights sum to at most 1; the rest pose takes the remainder.
    void Pose(std::span<const AnimatorStateMachine::Sample> samples);

private:
    enum : uint8_t { kPosition = 1, kRotation = 2, kScale = 4 };
    struct Slot {
        Ref<Transform> transform;
        Transform* key = nullptr;
        Vector3 restPosition;
        Quaternion restRotation;
        Vector3 restScale;
        uint8_t write = 0;
        int depth = 0;
    };
    struct Channel {
        uint32_t value;  // index into m_values: slot * 9 + component
        const AnimationCurve* curve;
    };
    struct ClipBinding {
        const AnimationClip* clip = nullptr;
        std::vector<Channel> channels;
        std::vector<uint8_t> animates;  // per slot: what this clip drives
    };

    int Find(const AnimationClip* clip) const;
    void Evaluate(const ClipBinding& b, float time);
    void WriteRest(const Slot& s) const;

    std::vector<Slot> m_slots;
    std::vector<ClipBinding> m_bindings;
    std::vector<float> m_rest;    // 9 per slot: position, Euler angles, scale
    std::vector<float> m_values;  // scratch, laid out as m_rest
    std::vector<Vector3> m_accPosition;
    std::vector<Quaternion> m_accRotation;
    std::vector<Vector3> m_accScale;
};

}  // namespace engine
