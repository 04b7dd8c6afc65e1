#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v, float in = 0.0f, float out = 0.0f)
        : time(t), value(v), inTangent(in), outTangent(out) {}
    constexpr bool operator==(const Keyframe&) const = default;
};

// Key-framed curve evaluated as cubic Hermite segments, held at the first and last values
// outside its keys. A segment with an infinite tangent steps instead of interpolating.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // Keys at (time, value) with smooth automatic tangents: interior keys take the slope
    // between their neighbours, the first and last keys are flat.
    static AnimationCurve Smooth(std::initializer_list<std::pair<float, float>> points);
    static AnimationCurve Smooth(const std::vector<std::pair<float, float>>& points);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    // Adds a key in time order; returns its index.
    int AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return m_keys; }
    void SetKeys(std::vector<Keyframe> keys);
    int Length() const { return static_cast<int>(m_keys.size()); }
    // Time of the last key (0 for an empty curve).
    float LastKeyTime() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> m_keys;
};

}  // namespace engine
