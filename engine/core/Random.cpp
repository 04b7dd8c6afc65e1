/*
 * Produces repeatable pseudo-random numbers and shapes them into floats, integers and points in or
 * on circles and spheres. A 64-bit seed is spread over four 32-bit state words, and NextUInt
 * advances them one step per draw. The other methods take their randomness from it, so results
 * depend on the seed and on the order and number of calls. The static functions at the end forward
 * to the current runtime's generator, so their callers share one sequence.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"

namespace engine {

namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
    uint64_t x = seed;
    // The mixing is one-to-one and its two inputs differ, so a and b cannot both be 0. An all-zero
    // state would make NextUInt return 0 for ever.
    const uint64_t a = SplitMix(x);
    const uint64_t b = SplitMix(x);
    m_s[0] = static_cast<uint32_t>(a);
    m_s[1] = static_cast<uint32_t>(a >> 32);
    m_s[2] = static_cast<uint32_t>(b);
    m_s[3] = static_cast<uint32_t>(b >> 32);
}

uint32_t RandomGenerator::NextUInt() {
    const uint32_t result = Rotl(m_s[1] * 5, 7) * 9;
    // Taken before m_s[1] is changed below; the order of these steps defines the sequence.
    const uint32_t t = m_s[1] << 9;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = Rotl(m_s[3], 11);
    return result;
}

float RandomGenerator::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1.0.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomGenerator::Range(float min, float max) {
    // Weighting the ends gives them exactly at 0 and 1 and cannot overflow, unlike
    // min + (max - min) * t; the clamp keeps rounding in between inside the range.
    const float t = Value();
    const float v = min * (1.0f - t) + max * t;
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

int RandomGenerator::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Subtracted in 64 bits because the full int range would overflow an int; its span,
    // 4294967295, still fits in 32 bits.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    // Lemire's nearly divisionless method, without its bias.
    uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span. For a span of 6 it is 4, so a low half of 0 to 3 is redrawn.
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextUInt()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

Vector2 RandomGenerator::InsideUnitCircle() {
    // Area grows with the square of the radius, so without the root points would crowd the centre;
    // a draw of 0.25 gives radius 0.5.
    const float r = std::sqrt(Value());
    const float a = Value() * 2.0f * Mathf::kPi;
    return {r * std::cos(a), r * std::sin(a)};
}

Vector3 RandomGenerator::OnUnitSphere() {
    const float z = Range(-1.0f, 1.0f);
    const float a = Value() * 2.0f * Mathf::kPi;
    // Rounding could push the difference just below 0, and the root would then be NaN.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 RandomGenerator::InsideUnitSphere() {
    // Volume grows with the cube of the radius, hence the cube root: a draw of 0.125 gives radius
    // 0.5.
    return OnUnitSphere() * std::cbrt(Value());
}

void Random::InitState(uint64_t seed) {
    Runtime::Current().GetRandom().Seed(seed);
}
float Random::Value() {
    return Runtime::Current().GetRandom().Value();
}
float Random::Range(float min, float max) {
    return Runtime::Current().GetRandom().Range(min, max);
}
int Random::Range(int min, int max) {
    return Runtime::Current().GetRandom().Range(min, max);
}
Vector2 Random::InsideUnitCircle() {
    return Runtime::Current().GetRandom().InsideUnitCircle();
}
Vector3 Random::InsideUnitSphere() {
    return Runtime::Current().GetRandom().InsideUnitSphere();
}
Vector3 Random::OnUnitSphere() {
    return Runtime::Current().GetRandom().OnUnitSphere();
}

}  // namespace engine
