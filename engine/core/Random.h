#pragma once

#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The one seeded generator of the runtime (xoshiro128**), with its own conversions so a seed
// gives the same numbers on every platform and library.
class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextUInt();
    // In [0, 1], both ends included.
    float Value();
    // In [min, max], both ends included.
    float Range(float min, float max);
    // In [min, max); min when max <= min.
    int Range(int min, int max);
    // Uniform over the unit disc.
    Vector2 InsideUnitCircle();
    // Uniform over the unit ball.
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();

private:
    uint32_t m_s[4];
};

// Static access to the current runtime's generator.
class Random {
public:
    static void InitState(uint64_t seed);
    static float Value();
    static float Range(float min, float max);
    static int Range(int min, int max);
    static Vector2 InsideUnitCircle();
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
};

}  // namespace engine
