#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/services/CalendarClock.h"
#include "engine/services/DateTime.h"
#include "game/level/AdTimeSpan.h"
#include "game/level/AdsCotroller.h"
#include "game/level/LevelTypes.h"
#include "game/level/SoundManage.h"
#include "game/level/Utils_.h"
#include "support/SceneHarness.h"

namespace range::testing {

inline const char* kLevelContent = SR_LEVEL_TEST_CONTENT_DIR;

// The level subsystem's test content (a home, a level and a level-select scene, each with a
// sound manager, an advertisement controller and a gate) on the simulated clock, with a
// calendar starting 2024-05-01 10:00 UTC. Frames are 0.1 s. `setup` adds services.
inline engine::testing::HarnessOptions LevelOptions(
    std::function<void(engine::Runtime&)> setup = nullptr) {
    RegisterLevelTypes(engine::TypeRegistry::Get());
    engine::testing::HarnessOptions o;
    o.contentDir = kLevelContent;
    o.frameSeconds = 0.1;
    o.setup = [setup](engine::Runtime& rt) {
        rt.AddModule(std::make_unique<engine::SimulatedCalendar>(
            engine::DateTime::FromUtc(2024, 5, 1, 10).UtcTicks(), 2 * 3600));
        if (setup) {
            setup(rt);
        }
    };
    return o;
}

// The process-wide state of the level classes, as a fresh start of the game has it.
inline void ResetStatics() {
    Utils_::Level = 1;
    SoundManage::isSound = true;
    SoundManage::isMusic = true;
}

}  // namespace range::testing
