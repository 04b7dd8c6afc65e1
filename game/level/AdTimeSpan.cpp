/*
 * Holds back full-screen advertisements until an instant kept in the preference store. Reads go
 * through NextRewardTimeOr, which falls back to the caller's own clock reading, and CanShowAdNow
 * looks only at the sign of the remaining span. Writes end in the static Store, so a caller
 * without an instance changes the same key that an instance reads.
 */
#include "game/level/AdTimeSpan.h"

#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"

namespace range {

engine::Ref<AdTimeSpan> AdTimeSpan::s_instance;

AdTimeSpan* AdTimeSpan::Instance() {
    return s_instance.Get();
}

void AdTimeSpan::Awake() {
    // The first instance keeps the registration; a later one destroys its own game object and
    // returns before it can replace the reference.
    if (s_instance && s_instance.Get() != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    s_instance = this;
}

void AdTimeSpan::OnDestroy() {
    // The comparison keeps the end of a duplicate from clearing the first instance's registration.
    if (s_instance.Get() == this) {
        s_instance = nullptr;
    }
}

engine::TimeSpan AdTimeSpan::Interval() const {
    return engine::TimeSpan::FromHoursMinutesSeconds(IntervalHours, IntervalMinutes,
                                                     IntervalSeconds);
}

engine::DateTime AdTimeSpan::NextRewardTime() const {
    return NextRewardTimeOr(engine::DateTime::Now());
}

engine::DateTime AdTimeSpan::NextRewardTimeOr(const engine::DateTime& now) const {
    const std::string text = engine::Prefs::GetString(NextSpinRewardTime, "");
    if (text.empty()) {
        return now;
    }
    engine::DateTime stored;
    std::string error;
    if (!engine::DateTime::ParseBinaryText(text, stored, error)) {
        // A damaged value must not lock the advertisements away; it is replaced at the next close.
        engine::Log::Warning(
            engine::Format("Stored \"{0}\": {1}; the next advertisement is allowed now",
                           NextSpinRewardTime, error),
            this);
        return now;
    }
    // Rebuilding from UTC ticks keeps the instant and makes the result local, whatever kind was
    // parsed.
    return engine::DateTime::FromUtcTicks(stored.UtcTicks(), engine::DateTimeKind::Local);
}

engine::TimeSpan AdTimeSpan::TimeUntilReward() const {
    // One reading of the clock: "nothing stored" means exactly now, so the answer is 0, not the
    // few ticks between two readings (which could land on either side of 0).
    const engine::DateTime now = engine::DateTime::Now();
    // With 12:00:30 stored, a call at 12:00:10 gives 20 s and one at 12:00:40 gives -10 s.
    return NextRewardTimeOr(now) - now;
}

bool AdTimeSpan::CanShowAdNow() const {
    // Zero must count as allowed, since that is the span when nothing usable is stored.
    return TimeUntilReward().ticks <= 0;
}

engine::TimeSpan AdTimeSpan::DefaultInterval() {
    return engine::TimeSpan::FromHoursMinutesSeconds(0, 0, 30);
}

void AdTimeSpan::StoreNextRewardTime(const engine::DateTime& instant) {
    Store(instant);
}

void AdTimeSpan::Store(const engine::DateTime& instant) {
    const engine::DateTime local =
        engine::DateTime::FromUtcTicks(instant.UtcTicks(), engine::DateTimeKind::Local);
    engine::Prefs::SetString(NextSpinRewardTime, local.ToBinaryText());
    engine::Prefs::Save();
}

void AdTimeSpan::ResetNextReward() {
    // Counts from this call and overwrites the stored instant: with 30 s, calls at 12:00:00 and
    // 12:00:10 leave 12:00:40.
    StoreNextRewardTime(engine::DateTime::Now().Add(Interval()));
}

void AdTimeSpan::claimAd() {
    ResetNextReward();
}

void AdTimeSpan::Register(engine::TypeRegistry& registry) {
    registry.Component<AdTimeSpan>("AdTimeSpan")
        .Field("IntervalHours", &AdTimeSpan::IntervalHours)
        .Field("IntervalMinutes", &AdTimeSpan::IntervalMinutes)
        .Field("IntervalSeconds", &AdTimeSpan::IntervalSeconds)
        .Operation("ResetNextReward", &AdTimeSpan::ResetNextReward)
        .Operation("claimAd", &AdTimeSpan::claimAd);
}

}  // namespace range
