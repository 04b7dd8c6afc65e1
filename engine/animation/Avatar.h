#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"

namespace engine {

class LoadContext;

// The bones of a humanoid skeleton that animation code asks for by role.
enum class HumanBodyBones : uint8_t {
    Hips,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LeftToes,
    RightToes,
    LeftEye,
    RightEye,
    Jaw,
    UpperChest,
    LastBone,
};

// One role of the skeleton and the chain of child names below the animated object that plays it.
struct HumanBone {
    HumanBodyBones bone = HumanBodyBones::Hips;
    std::string path;
};

// A humanoid skeleton description ("Avatar" files): {"kind": "Avatar", "humanBones":
// [{"bone": "Hips", "path": "Hips"}, {"bone": "LeftUpperLeg", "path": "Hips/LeftUpLeg"}, ...]}.
// Hips, Spine, Head and both legs (upper, lower, foot) are required.
class Avatar final : public Asset {
public:
    std::vector<HumanBone> humanBones;

    // The path of a role, or null when the skeleton has none.
    const std::string* PathOf(HumanBodyBones bone) const;
};

// Loader of the "Avatar" kind.
std::shared_ptr<Asset> LoadAvatar(const nlohmann::json& doc, LoadContext& ctx);

}  // namespace engine
