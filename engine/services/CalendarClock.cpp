/*
 * Adds the runtime's elapsed seconds, rounded to whole ticks, to the start instant; without a
 * runtime the calendar stands at its start.
 */
#include "engine/services/CalendarClock.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/services/DateTime.h"

namespace engine {

int64_t SimulatedCalendar::UtcTicksNow() const {
    Runtime* rt = Runtime::TryCurrent();
    const double seconds = rt ? rt->GetTime().realtimeSinceStartup : 0.0;
    return m_start + static_cast<int64_t>(std::llround(seconds * TimeSpan::kTicksPerSecond));
}

}  // namespace engine
