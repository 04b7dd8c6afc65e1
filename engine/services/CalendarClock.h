#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/RuntimeModule.h"

namespace engine {

// Where the present date and time come from. Installed as a runtime module; without one the
// system clock and zone are used.
class CalendarClock : public RuntimeModule {
public:
    virtual int64_t UtcTicksNow() const = 0;
    // A fixed offset of local time from universal time, in seconds; none: the system's zone.
    virtual std::optional<int64_t> LocalOffsetSeconds() const { return std::nullopt; }
};

// Dates for tests and headless runs: a given start instant plus the runtime's real-time clock
// (the simulated one in tests), in a fixed zone.
class SimulatedCalendar final : public CalendarClock {
public:
    SimulatedCalendar(int64_t startUtcTicks, int64_t localOffsetSeconds = 0)
        : m_start(startUtcTicks), m_offset(localOffsetSeconds) {}

    int64_t UtcTicksNow() const override;
    std::optional<int64_t> LocalOffsetSeconds() const override { return m_offset; }
    // Jumps the calendar (a changed system clock) without touching the runtime's clock.
    void Shift(int64_t ticks) { m_start += ticks; }

private:
    int64_t m_start;
    int64_t m_offset;
};

}  // namespace engine
