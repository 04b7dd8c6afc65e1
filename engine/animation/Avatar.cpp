/*
 * Loads a mapping from human bones to object paths and refuses it if a bone or path repeats, a
 * path is empty or a required bone is absent. LoadAvatar reads the members, stops if that failed,
 * then gathers the remaining problems in the context before it decides.
 */
#include "engine/animation/Avatar.h"

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Points into humanBones, so the result holds only until that list changes; null means the bone is
// not mapped.
const std::string* Avatar::PathOf(HumanBodyBones bone) const {
    for (const HumanBone& b : humanBones) {
        if (b.bone == bone) {
            return &b.path;
        }
    }
    return nullptr;
}

namespace {

// Other bones may be left out. The order here is the order of names in the error message.
constexpr HumanBodyBones kRequired[] = {
    HumanBodyBones::Hips,          HumanBodyBones::Spine,         HumanBodyBones::Head,
    HumanBodyBones::LeftUpperLeg,  HumanBodyBones::LeftLowerLeg,  HumanBodyBones::LeftFoot,
    HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot};

std::string BoneName(HumanBodyBones b) {
    const auto* m = EnumTypeOf<HumanBodyBones>().FindByValue(static_cast<int64_t>(b));
    return m ? m->first : "?";
}

}  // namespace

std::shared_ptr<Asset> LoadAvatar(const nlohmann::json& doc, LoadContext& ctx) {
    auto avatar = std::make_shared<Avatar>();
    // The context may already hold errors, so only growth past this count fails the load.
    const size_t before = ctx.ErrorCount();
    ctx.ReadMembers(doc, AssetType::Of<Avatar>().Members(), avatar.get(), "", {"kind"});
    if (ctx.ErrorCount() != before) {
        return nullptr;
    }
    std::set<HumanBodyBones> bones;
    std::set<std::string> paths;
    for (size_t i = 0; i < avatar->humanBones.size(); ++i) {
        const HumanBone& b = avatar->humanBones[i];
        const std::string at = JsonChild("/humanBones", i);
        if (b.bone == HumanBodyBones::LastBone) {
            ctx.Error(JsonChild(at, "bone"), "LastBone is not a bone");
        } else if (!bones.insert(b.bone).second) {
            ctx.Error(JsonChild(at, "bone"), Format("{0} is listed twice", BoneName(b.bone)));
        }
        if (b.path.empty()) {
            ctx.Error(JsonChild(at, "path"), "a bone needs the path of its object");
        } else if (!paths.insert(b.path).second) {
            ctx.Error(JsonChild(at, "path"), Format("'{0}' plays two roles", b.path));
        }
    }
    std::string missing;
    for (HumanBodyBones r : kRequired) {
        // Absent bones are gathered first, so that one message names them all, separated by
        // commas.
        if (!bones.count(r)) {
            missing += (missing.empty() ? "" : ", ") + BoneName(r);
        }
    }
    if (!missing.empty()) {
        ctx.Error("/humanBones", "a humanoid skeleton needs " + missing);
    }
    return ctx.ErrorCount() == before ? avatar : nullptr;
}

}  // namespace engine
