#pragma once

#include <string>
#include <string_view>

#include "engine/math/Vector3.h"

namespace Korvex::Utility {

// Random positions and text helpers. The random points come from the runtime's one seeded
// generator.
class Extension {
public:
    // Uniform over the horizontal disc of `radius` around `center`, at the centre's height.
    static engine::Vector3 RandomPositionInCircle(engine::Vector3 center, float radius);
    // Uniform over the horizontal rectangle around `center`: `weight` (the width) along x,
    // `lenght` along z.
    static engine::Vector3 RandomPositionInRectangle(engine::Vector3 center, float lenght,
                                                     float weight);
    // "TakeOut" gives "Take Out", "HUDManager" gives "H U D Manager": a space before every
    // upper-case letter after the first character, unless one is there already. Letters are
    // ASCII; other characters are copied as they are.
    static std::string AddSpaces(std::string_view text);
    // `value` as a percentage of `maxValue`: 100 / maxValue × value.
    static float GetPersent(float value, float maxValue);
};

}  // namespace Korvex::Utility
