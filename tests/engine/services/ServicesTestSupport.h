#pragma once

#include <functional>
#include <memory>

#include "engine/services/CalendarClock.h"
#include "engine/services/DateTime.h"
#include "support/SceneHarness.h"

namespace engine::testing {

// 2024-05-01 10:00:00 UTC.
inline int64_t TestStartTicks() {
    return DateTime::FromUtc(2024, 5, 1, 10, 0, 0).UtcTicks();
}

// A harness on the simulated clock whose calendar starts at TestStartTicks() in a zone
// `offsetSeconds` east of Greenwich; `setup` adds the modules under test.
inline HarnessOptions CalendarOptions(int64_t offsetSeconds,
                                      std::function<void(Runtime&)> setup = nullptr,
                                      double frameSeconds = 0.1) {
    HarnessOptions o;
    o.frameSeconds = frameSeconds;
    o.setup = [offsetSeconds, setup](Runtime& rt) {
        rt.AddModule(std::make_unique<SimulatedCalendar>(TestStartTicks(), offsetSeconds));
        if (setup) {
            setup(rt);
        }
    };
    return o;
}

}  // namespace engine::testing
