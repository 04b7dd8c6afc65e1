/*
 * Loads key-framed clips from JSON, checks them and answers questions about their timing and root
 * motion. The loader fills the fields, reports every problem it finds in the curves and calls
 * Prepare only on a valid clip. Prepare derives the playing length and the index of each root
 * curve, which WrapTime and RootDelta depend on, so it must run again whenever the fields change.
 */
#include "engine/animation/AnimationClip.h"

#include <cmath>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

float AnimationClip::WrapTime(float t) const {
    if (m_length <= 0.0f) {
        return 0.0f;
    }
    return loop ? Mathf::Repeat(t, m_length) : Mathf::Clamp(t, 0.0f, m_length);
}

float AnimationClip::RootValue(int channel, float t) const {
    const int index = m_root[static_cast<size_t>(channel)];
    if (index < 0) {
        return 0.0f;
    }
    const AnimationCurve& c = curves[static_cast<size_t>(index)].keys;
    if (!loop || m_length <= 0.0f) {
        return c.Evaluate(Mathf::Clamp(t, 0.0f, m_length));
    }
    // Whole cycles add their full motion, so the value keeps growing over wraps. For a 2 s loop
    // moving from 0 to 3, t = 5 gives 2 cycles: 2 * 3 plus the curve at 1 s. Floor also makes
    // negative times work: t = -0.5 is cycle -1, sampled at 1.5 s.
    const float cycles = std::floor(t / m_length);
    const float cycleMotion = c.Evaluate(m_length) - c.Evaluate(0.0f);
    return cycles * cycleMotion + c.Evaluate(t - cycles * m_length);
}

RootMotion AnimationClip::RootDelta(float from, float to) const {
    RootMotion m;
    if (!m_hasRootMotion) {
        return m;
    }
    m.position = {RootValue(0, to) - RootValue(0, from), RootValue(1, to) - RootValue(1, from),
                  RootValue(2, to) - RootValue(2, from)};
    m.yawDegrees = RootValue(3, to) - RootValue(3, from);
    return m;
}

void AnimationClip::Prepare() {
    float last = 0.0f;
    m_root = {-1, -1, -1, -1};
    m_hasRootMotion = false;
    for (size_t i = 0; i < curves.size(); ++i) {
        last = std::max(last, curves[i].keys.LastKeyTime());
        if (IsRootProperty(curves[i].property)) {
            // Gives 0 to 2 for the position axes and 3 for the yaw. This relies on the four root
            // properties standing last and in this order in the enum.
            const auto channel = static_cast<size_t>(curves[i].property) -
                                 static_cast<size_t>(ClipProperty::RootPositionX);
            m_root[channel] = static_cast<int>(i);
            m_hasRootMotion = true;
        }
    }
    // A length given in the content wins; otherwise the latest key of any curve sets it.
    m_length = length > 0.0f ? length : last;
}

namespace {

const char* PropertyName(ClipProperty p) {
    const EnumType& e = EnumTypeOf<ClipProperty>();
    const auto* m = e.FindByValue(static_cast<int64_t>(p));
    return m ? m->first.c_str() : "?";
}

}  // namespace

std::shared_ptr<Asset> LoadAnimationClip(const nlohmann::json& doc, LoadContext& ctx) {
    auto clip = std::make_shared<AnimationClip>();
    // The context may already hold earlier errors, so success is judged by whether the count has
    // grown.
    const size_t before = ctx.ErrorCount();
    ctx.ReadMembers(doc, AssetType::Of<AnimationClip>().Members(), clip.get(), "", {"kind"});
    // Stops here because the checks below would otherwise run on partly read fields. From here on,
    // errors are collected so that one load reports them all.
    if (ctx.ErrorCount() != before) {
        return nullptr;
    }
    if (clip->length < 0.0f) {
        ctx.Error("/length", "a clip cannot be shorter than 0 seconds");
    }
    std::set<std::pair<std::string, ClipProperty>> seen;
    for (size_t i = 0; i < clip->curves.size(); ++i) {
        const ClipCurve& c = clip->curves[i];
        const std::string at = JsonChild("/curves", i);
        if (c.keys.Length() == 0) {
            ctx.Error(JsonChild(at, "keys"), "a curve needs at least one key");
        }
        if (IsRootProperty(c.property) && !c.path.empty()) {
            ctx.Error(JsonChild(at, "path"),
                      "root motion belongs to the animated object itself; leave the path empty");
        }
        // The same path may appear with different properties, but each pair only once; a second
        // root curve would otherwise replace the first in Prepare.
        if (!seen.emplace(c.path, c.property).second) {
            ctx.Error(at,
                      Format("a second curve for {0} of '{1}'", PropertyName(c.property), c.path));
        }
        // The small tolerance forgives rounding: with a length of 1 s, a key at 1.00005 passes and
        // one at 1.01 does not. A length of 0 skips the check, as the last key then sets the
        // length.
        if (clip->length > 0.0f && c.keys.LastKeyTime() > clip->length + 1e-4f) {
            ctx.Error(JsonChild(at, "keys"),
                      Format("a key at {0} s lies past the clip's length of {1} s",
                             c.keys.LastKeyTime(), clip->length));
        }
        if (!c.keys.Keys().empty() && c.keys.Keys().front().time < 0.0f) {
            ctx.Error(JsonChild(at, "keys"), "key times cannot be negative");
        }
    }
    if (ctx.ErrorCount() != before) {
        return nullptr;
    }
    clip->Prepare();
    return clip;
}

}  // namespace engine
