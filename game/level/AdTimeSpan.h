#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/services/DateTime.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Spaces full-screen advertisements: closing one stores the earliest instant of the next under
// "Ad_TimeSpan_TIME" (the 64-bit serialised form of a local time, as signed decimal text), so
// the gate holds across scenes and restarts.
class AdTimeSpan final : public engine::Component {
public:
    static constexpr const char* NextSpinRewardTime = "Ad_TimeSpan_TIME";

    // The first live instance.
    static AdTimeSpan* Instance();

    int32_t IntervalHours = 0;
    int32_t IntervalMinutes = 0;
    int32_t IntervalSeconds = 30;

    void Awake() override;
    void OnDestroy() override;

    // True when the stored instant is now or past (and when nothing usable is stored).
    bool CanShowAdNow() const;
    // Stores now + the interval.
    void ResetNextReward();
    // Writes the instant and flushes the store at once.
    void StoreNextRewardTime(const engine::DateTime& instant);
    // The stored instant, or now when none (or an unreadable one) is stored.
    engine::DateTime NextRewardTime() const;
    engine::TimeSpan TimeUntilReward() const;
    void claimAd();

    engine::TimeSpan Interval() const;
    // The interval a gate has unless content changes it: 0 h 0 min 30 s.
    static engine::TimeSpan DefaultInterval();
    // What StoreNextRewardTime does, for callers without a gate at hand.
    static void Store(const engine::DateTime& instant);

    static void Register(engine::TypeRegistry& registry);

private:
    engine::DateTime NextRewardTimeOr(const engine::DateTime& now) const;

    static engine::Ref<AdTimeSpan> s_instance;
};

}  // namespace range
