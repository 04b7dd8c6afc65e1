/*
 * Stateless helpers for random points on the horizontal plane, for spacing out joined words and
 * for percentages.
 */
#include "game/util/Extension.h"

#include "engine/core/Random.h"

namespace Korvex::Utility {

engine::Vector3 Extension::RandomPositionInCircle(engine::Vector3 center, float radius) {
    const engine::Vector2 p = engine::Random::InsideUnitCircle() * radius;
    // The disc's second coordinate goes to world z, keeping the point level.
    return {center.x + p.x, center.y, center.z + p.y};
}

engine::Vector3 Extension::RandomPositionInRectangle(engine::Vector3 center, float lenght,
                                                     float weight) {
    const float x = engine::Random::Range(center.x - weight / 2.0f, center.x + weight / 2.0f);
    const float z = engine::Random::Range(center.z - lenght / 2.0f, center.z + lenght / 2.0f);
    return {x, center.y, z};
}

std::string Extension::AddSpaces(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    std::string out;
    // At most one space is added per character, so twice the length always suffices.
    out.reserve(text.size() * 2);
    out += text[0];
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= 'A' && c <= 'Z' && text[i - 1] != ' ') {
            out += ' ';
        }
        out += c;
    }
    return out;
}

float Extension::GetPersent(float value, float maxValue) {
    // With maxValue 200 and value 50 this is 0.5 × 50 = 25; maxValue must not be zero.
    return 100.0f / maxValue * value;
}

}  // namespace Korvex::Utility
