/*
 * Keeps the choice as the integer 0 or 1; a read that yields no value falls back to kDefault.
 */
#include "game/level/ColourCues.h"

#include "engine/core/KeyValueStore.h"
#include "game/level/StoredValue.h"

namespace range {

bool ColourCues::Enabled() {
    return StoredValue::Int(kKey, 0, 1).value_or(kDefault ? 1 : 0) == 1;
}

void ColourCues::SetEnabled(bool on) {
    engine::Prefs::SetInt(kKey, on ? 1 : 0);
}

}  // namespace range
