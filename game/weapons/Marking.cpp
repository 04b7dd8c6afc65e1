/*
 * Registers the MarkItem values under their text names, and the Marking component with its one
 * field, which holds such a value.
 */
#include "game/weapons/Marking.h"

#include "engine/core/TypeRegistry.h"

namespace Korvex {

void Marking::Register(engine::TypeRegistry& registry) {
    registry.Enum<MarkItem>("MarkItem", {{"Grab", MarkItem::Grab},
                                         {"Ladder", MarkItem::Ladder},
                                         {"Water", MarkItem::Water},
                                         {"EnterWater", MarkItem::EnterWater}});
    registry.Component<Marking>("Marking").Field("markItem", &Marking::markItem);
}

}  // namespace Korvex
