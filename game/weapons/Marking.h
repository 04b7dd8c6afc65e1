#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// What kind of special place a marked object is, for the player's movement code.
enum class MarkItem : int32_t { Grab = 0, Ladder = 1, Water = 2, EnterWater = 3 };

// A label on a collider's object: something to grab, a ladder, water, or a water entry.
class Marking final : public engine::Component {
public:
    MarkItem markItem = MarkItem::Grab;

    MarkItem GetMark() const { return markItem; }
    bool CompareMark(MarkItem mark) const { return mark == markItem; }

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace Korvex
