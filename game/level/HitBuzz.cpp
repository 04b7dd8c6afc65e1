/*
 * Sends one buzz of fixed strength and length; with no current device, or the setting off, nothing
 * happens.
 */
#include "game/level/HitBuzz.h"

#include "engine/device/DeviceInput.h"
#include "game/level/PlaySettings.h"

namespace range {

void HitBuzz::CountedHit() {
    engine::DeviceInput* device = engine::DeviceInput::Current();
    if (!device || !PlaySettings::HitBuzz()) {
        return;
    }
    device->Buzz(kStrength, kMilliseconds);
}

}  // namespace range
