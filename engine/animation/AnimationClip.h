#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class LoadContext;

// What one clip curve drives. Local values belong to a bone below the animated object; the
// root values are the object's own motion, in metres and degrees of its own facing, and are
// applied only as root motion.
enum class ClipProperty : uint8_t {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalEulerX,
    LocalEulerY,
    LocalEulerZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    RootPositionX,
    RootPositionY,
    RootPositionZ,
    RootRotationY,
};

constexpr bool IsRootProperty(ClipProperty p) {
    return p >= ClipProperty::RootPositionX;
}

// One key-framed value of a clip: {"path": "Hips/LeftUpLeg", "property": "localEulerAngles.x",
// "keys": [[0, 0], [0.5, 30], [1, 0]]}. The path is a chain of child names below the animated
// object; empty means the object itself.
struct ClipCurve {
    std::string path;
    ClipProperty property = ClipProperty::LocalPositionX;
    AnimationCurve keys;
};

// Root motion of a stretch of clip time: a move in the object's own frame and a turn about its
// up axis.
struct RootMotion {
    Vector3 position;
    float yawDegrees = 0.0f;
};

// A key-framed animation ("AnimationClip" files). Times are seconds.
class AnimationClip final : public Asset {
public:
    // 0 in content means "up to the last key".
    float length = 0.0f;
    bool loop = false;
    std::vector<ClipCurve> curves;

    // The clip's playing length in seconds.
    float Length() const { return m_length; }
    bool HasRootMotion() const { return m_hasRootMotion; }
    // Where clip time `t` samples: wrapped for a looping clip, held at the ends otherwise.
    float WrapTime(float t) const;
    // Root motion between two unwrapped clip times; a looping clip carries the
    // whole-cycle motion over each wrap.
    RootMotion RootDelta(float from, float to) const;

    // Derives the playing length and finds the root curves; call after changing the fields.
    void Prepare();

private:
    float RootValue(int channel, float t) const;

    float m_length = 0.0f;
    bool m_hasRootMotion = false;
    std::array<int, 4> m_root{-1, -1, -1, -1};  // index into `curves` per root channel
};

// Loader of the "AnimationClip" kind.
std::shared_ptr<Asset> LoadAnimationClip(const nlohmann::json& doc, LoadContext& ctx);

}  // namespace engine
