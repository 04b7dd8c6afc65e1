#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Asset.h"

namespace engine {

class LoadContext;

enum class AnimatorControllerParameterType : uint8_t { Float, Int, Bool, Trigger };

// A named value the game sets and transitions test. `defaultValue` holds the start value of
// any kind (a bool or trigger is set when it is not 0).
struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultValue = 0.0f;
};

// Greater and Less compare a float or integer with the threshold, Equals and NotEqual an
// integer; True and False test a bool; Trigger fires on a set trigger and consumes it.
enum class AnimatorConditionMode : uint8_t {
    Greater,
    Less,
    Equals,
    NotEqual,
    True,
    False,
    Trigger
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::True;
    float threshold = 0.0f;
    int parameterIndex = -1;  // resolved by the loader
};

// A way out of a state (or out of any state). It fires when every condition holds and, with
// an exit time, once the state's normalized time (1 = one pass of its clip) reaches `exitTime`
// (in each pass of a looping clip when below 1). The cross-fade lasts `duration` seconds; the
// destination starts at normalized time `offset`.
struct AnimatorStateTransition {
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    float offset = 0.0f;
    // Transitions from any state only: whether it may restart the state it would leave.
    bool canTransitionToSelf = false;
    int destination = -1;  // resolved by the loader
};

// One clip of a blended state, used at and around its threshold of the blend parameter.
struct BlendMotion {
    AssetRef<AnimationClip> clip;
    float threshold = 0.0f;
};

// A state plays one clip, a blend of clips along a float parameter, or nothing (holds the
// skeleton's rest pose). `speed` scales its time, multiplied by `speedParameter` when set.
struct AnimatorState {
    std::string name;
    AssetRef<AnimationClip> clip;
    float speed = 1.0f;
    std::string speedParameter;
    std::string blendParameter;
    std::vector<BlendMotion> motions;
    std::vector<AnimatorStateTransition> transitions;
    int speedParameterIndex = -1;  // resolved by the loader
    int blendParameterIndex = -1;  // resolved by the loader
};

// A state machine of one layer ("AnimatorController" files):
//   {"kind": "AnimatorController",
//    "parameters": [{"name": "Speed", "type": "Float", "default": 0}, ...],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "Animations/Idle",
//                "transitions": [{"to": "Walk", "duration": 0.2,
//                  "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]}]},
//               ...],
//    "anyStateTransitions": [{"to": "Hit", "conditions": [{"parameter": "Hit", "mode":
//    "Trigger"}]}]}
// The default state is the first one unless named.
class AnimatorController final : public Asset {
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    std::string defaultState;

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
    int DefaultStateIndex() const { return m_defaultState; }
    // Every clip the states play, each once, in state order.
    const std::vector<const AnimationClip*>& Clips() const { return m_clips; }

    // Resolves names to indices and checks the machine; problems go to `ctx`. Code that builds
    // a controller passes null and gets false on the first problem.
    bool Resolve(LoadContext* ctx);

private:
    int m_defaultState = 0;
    std::vector<const AnimationClip*> m_clips;
};

// Loader of the "AnimatorController" kind.
std::shared_ptr<Asset> LoadAnimatorController(const nlohmann::json& doc, LoadContext& ctx);

}  // namespace engine
