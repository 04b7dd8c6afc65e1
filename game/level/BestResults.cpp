/*
 * Rates a completed run and keeps each level's best time, bullets and stars as separate stored
 * values. Record compares a run with what Read returns and writes only the parts that improve.
 */
#include "game/level/BestResults.h"

#include "engine/core/KeyValueStore.h"
#include "game/level/StoredValue.h"

namespace range {

int32_t BestResults::Stars(int32_t bulletsLeft, float secondsLeft, float levelSeconds,
                           bool continued) {
    if (continued) {
        return 1;
    }
    int32_t stars = 1;
    if (bulletsLeft >= 1) {
        stars += 1;
    }
    // Exactly half is enough: of 60 s, 30 s left earns the star and 29 s does not.
    if (levelSeconds > 0.0f && secondsLeft >= levelSeconds * 0.5f) {
        stars += 1;
    }
    return stars;
}

std::string BestResults::TimeKey(int32_t level) {
    return "bestTime_" + std::to_string(level);
}

std::string BestResults::BulletsKey(int32_t level) {
    return "fewestBullets_" + std::to_string(level);
}

std::string BestResults::StarsKey(int32_t level) {
    return "stars_" + std::to_string(level);
}

BestResults::Best BestResults::Read(int32_t level) {
    Best best;
    best.seconds = StoredValue::Float(TimeKey(level), kMinSeconds, kMaxSeconds);
    best.bullets = StoredValue::Int(BulletsKey(level), 0, kMaxBullets);
    best.stars = StoredValue::Int(StarsKey(level), 1, kMaxStars);
    return best;
}

BestResults::Beaten BestResults::Record(int32_t level, const Run& run) {
    const Best best = Read(level);
    Beaten beaten;
    // A run without a countdown has no time to keep.
    if (run.seconds >= kMinSeconds && (!best.seconds || run.seconds < *best.seconds)) {
        // Tells a beaten best from a first result: 11 s against a stored 12 s reports true, while
        // 11 s with nothing stored is saved but reports false. An equal time changes nothing.
        beaten.seconds = best.seconds.has_value();
        engine::Prefs::SetFloat(TimeKey(level), run.seconds);
    }
    if (!best.bullets || run.bullets < *best.bullets) {
        beaten.bullets = best.bullets.has_value();
        engine::Prefs::SetInt(BulletsKey(level), run.bullets);
    }
    // Here more is better, the reverse of time and bullets.
    if (!best.stars || run.stars > *best.stars) {
        beaten.stars = best.stars.has_value();
        engine::Prefs::SetInt(StarsKey(level), run.stars);
    }
    return beaten;
}

}  // namespace range
