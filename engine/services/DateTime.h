#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A length of time in 100-nanosecond ticks.
struct TimeSpan {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    int64_t ticks = 0;

    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromHoursMinutesSeconds(int hours, int minutes, int seconds);
    double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
    friend auto operator<=>(const TimeSpan&, const TimeSpan&) = default;
};

enum class DateTimeKind : uint8_t { Unspecified, Utc, Local };

// An instant, counted in ticks since 0001-01-01 00:00:00 UTC, with the way it is to be shown
// (universal or local time). Its 64-bit serialised form is the one of .NET's DateTime.ToBinary:
// the low 62 bits hold the ticks and the top two the kind (01 universal, 10 local — for a local
// time the ticks are those of the universal instant, so the value does not depend on the zone
// it was written in; 00 unspecified, the wall-clock ticks as they are).
class DateTime {
public:
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    DateTime() = default;
    static DateTime FromUtcTicks(int64_t utcTicks, DateTimeKind kind = DateTimeKind::Utc);
    static DateTime FromUtc(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0);
    // The present instant in local time: the runtime's calendar clock when one is installed,
    // else the system clock.
    static DateTime Now();
    static DateTime UtcNow();

    int64_t UtcTicks() const { return m_utcTicks; }
    DateTimeKind Kind() const { return m_kind; }
    // Ticks of the wall-clock time in the local zone (or universal, for a Utc value).
    int64_t WallTicks() const;

    int64_t ToBinary() const;
    // False with `error` set for a value outside the range of dates.
    static bool FromBinary(int64_t data, DateTime& out, std::string& error);
    // The signed decimal text of ToBinary and back; parsing is strict (digits with an optional
    // leading '-', nothing else) and reports what is wrong.
    std::string ToBinaryText() const;
    static bool ParseBinaryText(std::string_view text, DateTime& out, std::string& error);

    DateTime Add(TimeSpan span) const;
    TimeSpan operator-(const DateTime& other) const { return {m_utcTicks - other.m_utcTicks}; }
    // Instants compare by their universal time, whatever their kind.
    friend bool operator==(const DateTime& a, const DateTime& b) {
        return a.m_utcTicks == b.m_utcTicks;
    }
    friend auto operator<=>(const DateTime& a, const DateTime& b) {
        return a.m_utcTicks <=> b.m_utcTicks;
    }

    // "2024-05-01 14:03:27" in the value's own kind (local for Now()).
    std::string ToString() const;
    // "2024-05-01T12:03:27Z".
    std::string ToIsoUtc() const;

    // Offset of local time from universal time at a universal instant, in seconds.
    static int64_t LocalOffsetSeconds(int64_t utcTicks);

private:
    int64_t m_utcTicks = 0;
    DateTimeKind m_kind = DateTimeKind::Utc;
};

}  // namespace engine
