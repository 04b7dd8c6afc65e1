/*
 * Builds time-ordered key lists and samples them as a smooth curve. The constructors, Linear and
 * EaseInOut end in SetKeys, which sorts; Smooth sorts for itself and AddKey inserts in place.
 * Evaluate relies on that order, because it finds its segment by binary search.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool KeyBefore(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    m_keys = std::move(keys);
    // Stable, so keys that share a time keep the order they were given in; that order decides
    // which side of a jump each one ends.
    std::stable_sort(m_keys.begin(), m_keys.end(), KeyBefore);
}

AnimationCurve AnimationCurve::Smooth(std::initializer_list<std::pair<float, float>> points) {
    return Smooth(std::vector<std::pair<float, float>>(points));
}

AnimationCurve AnimationCurve::Smooth(const std::vector<std::pair<float, float>>& points) {
    std::vector<Keyframe> keys;
    keys.reserve(points.size());
    for (const auto& [t, v] : points) {
        keys.emplace_back(t, v);
    }
    // Sorting has to come first, since the slopes below are read from the neighbours by index.
    std::stable_sort(keys.begin(), keys.end(), KeyBefore);
    // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
    for (size_t i = 1; i + 1 < keys.size(); ++i) {
        const float dt = keys[i + 1].time - keys[i - 1].time;
        // For points (0,0), (1,2), (2,2) the middle key gets (2 - 0) / (2 - 0) = 1. Neighbours at
        // the same time give a flat key instead of a division by zero.
        const float slope = dt > 0.0f ? (keys[i + 1].value - keys[i - 1].value) / dt : 0.0f;
        keys[i].inTangent = slope;
        keys[i].outTangent = slope;
    }
    AnimationCurve curve;
    curve.m_keys = std::move(keys);
    return curve;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // The slope goes only on the tangents facing the segment; Evaluate holds the end values
    // outside the keys, so the outer two are never used.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve{Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{Keyframe(t0, v0), Keyframe(t1, v1)};
}

int AnimationCurve::AddKey(Keyframe key) {
    // upper_bound places the new key after existing keys with the same time.
    const auto it = std::upper_bound(m_keys.begin(), m_keys.end(), key, KeyBefore);
    // Taken before inserting: the insert may reallocate, and begin() must not be read from the
    // old storage.
    const auto index = it - m_keys.begin();
    m_keys.insert(it, key);
    return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) {
        return 0.0f;
    }
    // NaN compares false with every key; hold the first value rather than search past the end.
    if (time <= m_keys.front().time || std::isnan(time)) {
        return m_keys.front().value;
    }
    if (time >= m_keys.back().time) {
        return m_keys.back().value;
    }
    // First key after `time`; the segment is [k0, k1).
    const auto it = std::upper_bound(m_keys.begin(), m_keys.end(), Keyframe(time, 0.0f), KeyBefore);
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0.0f || !std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) {
        return k0.value;
    }
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt rescales them to s. Linear(0, 0, 2, 4) at time 1
    // has s = 0.5 and gives 0.125 * 2 * 2 + 0.5 * 4 - 0.125 * 2 * 2 = 2.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
