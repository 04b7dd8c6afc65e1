/*
 * Keeps each date as universal ticks since year 1 plus a kind, and converts to wall time only for
 * text, range checks and the unspecified binary form. The present time and the zone come from the
 * runtime's CalendarClock if there is one, else from the system. ToBinary and FromBinary mirror
 * each other, so a change to one needs the same change in the other.
 */
#include "engine/services/DateTime.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/CalendarClock.h"

namespace engine {

namespace {

constexpr int64_t kTicksPerDay = 86400LL * TimeSpan::kTicksPerSecond;
// The low 62 bits of the binary form hold ticks and the top two the kind; neither bit set means
// unspecified.
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFULL;
constexpr uint64_t kKindUtc = 0x4000'0000'0000'0000ULL;
constexpr uint64_t kKindLocal = 0x8000'0000'0000'0000ULL;
constexpr int64_t kTicksCeiling = 0x4000'0000'0000'0000LL;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = 719'162;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last. For 1970-01-01, y becomes 1969,
    // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives day 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The same steps backwards: day 0 gives doe 135080, yoe 369, doy 306 and mp 10, hence 1 January,
// and the last line moves 1969 on to 1970.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

const CalendarClock* Calendar() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->GetModule<CalendarClock>() : nullptr;
}

// Parts of a second are dropped. 3725 seconds into the day print as hour 1, minute 2, second 5.
std::string FormatWall(int64_t ticks, const char* pattern) {
    const int64_t days = ticks / kTicksPerDay;
    const int64_t secondsOfDay = (ticks % kTicksPerDay) / TimeSpan::kTicksPerSecond;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days - kEpochDays, y, m, d);
    return fmt::format(fmt::runtime(pattern), y, m, d, secondsOfDay / 3600, secondsOfDay / 60 % 60,
                       secondsOfDay % 60);
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    return {static_cast<int64_t>(std::llround(seconds * kTicksPerSecond))};
}

TimeSpan TimeSpan::FromHoursMinutesSeconds(int hours, int minutes, int seconds) {
    return {(static_cast<int64_t>(hours) * 3600 + static_cast<int64_t>(minutes) * 60 + seconds) *
            kTicksPerSecond};
}

DateTime DateTime::FromUtcTicks(int64_t utcTicks, DateTimeKind kind) {
    DateTime t;
    t.m_utcTicks = utcTicks;
    t.m_kind = kind;
    return t;
}

// The time of day is simply added up, so hour 25 lands on 01:00 of the next day.
DateTime DateTime::FromUtc(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochDays;
    const int64_t seconds = static_cast<int64_t>(hour) * 3600 + minute * 60 + second;
    return FromUtcTicks(days * kTicksPerDay + seconds * TimeSpan::kTicksPerSecond);
}

DateTime DateTime::UtcNow() {
    if (const CalendarClock* c = Calendar()) {
        return FromUtcTicks(c->UtcTicksNow(), DateTimeKind::Utc);
    }
    using namespace std::chrono;
    const int64_t sinceEpoch =
        duration_cast<duration<int64_t, std::ratio<1, TimeSpan::kTicksPerSecond>>>(
            system_clock::now().time_since_epoch())
            .count();
    return FromUtcTicks(kUnixEpochTicks + sinceEpoch, DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    return FromUtcTicks(UtcNow().m_utcTicks, DateTimeKind::Local);
}

// A fixed offset from the calendar wins over the system's zone. Otherwise the offset is the one in
// force at that instant, daylight saving included, in seconds east of Greenwich; a failed lookup
// counts as 0.
int64_t DateTime::LocalOffsetSeconds(int64_t utcTicks) {
    if (const CalendarClock* c = Calendar()) {
        if (auto fixed = c->LocalOffsetSeconds()) {
            return *fixed;
        }
    }
    const std::time_t t =
        static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / TimeSpan::kTicksPerSecond);
    std::tm local{};
    if (!localtime_r(&t, &local)) {
        return 0;
    }
    return local.tm_gmtoff;
}

int64_t DateTime::WallTicks() const {
    if (m_kind == DateTimeKind::Utc) {
        return m_utcTicks;
    }
    return m_utcTicks + LocalOffsetSeconds(m_utcTicks) * TimeSpan::kTicksPerSecond;
}

// Local and UTC values store universal ticks, unspecified ones store wall ticks. The local flag is
// the sign bit, so local values come out negative.
int64_t DateTime::ToBinary() const {
    switch (m_kind) {
        case DateTimeKind::Local: {
            int64_t stored = m_utcTicks;
            // A universal instant before year 1 (a local time just after midnight of year 1
            // east of Greenwich) wraps round the 62-bit range, as .NET stores it.
            if (stored < 0) {
                // -5 is stored as 2^62 - 5; FromBinary recognises the last day below 2^62 and
                // subtracts 2^62 again.
                stored += kTicksCeiling;
            }
            return static_cast<int64_t>(static_cast<uint64_t>(stored) | kKindLocal);
        }
        case DateTimeKind::Utc:
            return static_cast<int64_t>(static_cast<uint64_t>(m_utcTicks) | kKindUtc);
        case DateTimeKind::Unspecified:
            break;
    }
    return WallTicks();
}

// On failure `out` is left alone and `error` says why.
bool DateTime::FromBinary(int64_t data, DateTime& out, std::string& error) {
    const uint64_t bits = static_cast<uint64_t>(data);
    int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    DateTimeKind kind;
    if (bits & kKindLocal) {
        // Both local forms (with and without the ambiguous-hour flag) hold universal ticks.
        if (ticks > kTicksCeiling - kTicksPerDay) {
            ticks -= kTicksCeiling;
        }
        kind = DateTimeKind::Local;
        // The wall time is checked, not the universal ticks, since those may rightly fall below
        // zero in year 1.
        const int64_t wall = ticks + LocalOffsetSeconds(ticks) * TimeSpan::kTicksPerSecond;
        if (wall < 0 || wall > kMaxTicks) {
            error = Format("{0} is a local time outside the years 1 to 9999", data);
            return false;
        }
    } else {
        kind = (bits & kKindUtc) ? DateTimeKind::Utc : DateTimeKind::Unspecified;
        if (ticks > kMaxTicks) {
            error = Format("{0} counts more ticks than the year 9999 has", data);
            return false;
        }
        if (kind == DateTimeKind::Unspecified) {
            // Stored wall ticks become the universal ticks that m_utcTicks holds.
            ticks -= LocalOffsetSeconds(ticks) * TimeSpan::kTicksPerSecond;
        }
    }
    out = FromUtcTicks(ticks, kind);
    return true;
}

std::string DateTime::ToBinaryText() const {
    return std::to_string(ToBinary());
}

bool DateTime::ParseBinaryText(std::string_view text, DateTime& out, std::string& error) {
    int64_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Overflow is tested second because from_chars still consumes all the digits then: "12a" stops
    // here, while twenty nines reach the next test. A leading space or plus sign is refused too.
    if (text.empty() || ec == std::errc::invalid_argument || ptr != end) {
        error = Format("'{0}' is not a whole number", text);
        return false;
    }
    if (ec == std::errc::result_out_of_range) {
        error = Format("'{0}' does not fit in 64 bits", text);
        return false;
    }
    return FromBinary(value, out, error);
}

// Moves the instant by elapsed time, so a local wall clock may shift by a different amount across
// a daylight-saving change.
DateTime DateTime::Add(TimeSpan span) const {
    return FromUtcTicks(m_utcTicks + span.ticks, m_kind);
}

std::string DateTime::ToString() const {
    return FormatWall(WallTicks(), "{0:04}-{1:02}-{2:02} {3:02}:{4:02}:{5:02}");
}

std::string DateTime::ToIsoUtc() const {
    return FormatWall(m_utcTicks, "{0:04}-{1:02}-{2:02}T{3:02}:{4:02}:{5:02}Z");
}

}  // namespace engine
