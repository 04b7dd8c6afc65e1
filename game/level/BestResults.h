#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace range {

// The best results of each level, kept in the key-value store under keys of their own (the
// progress and volume keys are left as they are):
//   "bestTime_<level>"      float, seconds of play from the briefing's OK to the last target;
//   "fewestBullets_<level>" integer, bullets fired;
//   "stars_<level>"         integer, 1 to 3 (see Stars).
// Each is kept on its own: a run that is faster but spends more bullets beats the time only.
class BestResults {
public:
    struct Run {
        float seconds = 0.0f;
        int32_t bullets = 0;
        int32_t stars = 0;
    };
    // What is stored for a level; a part never stored, or stored badly, is empty.
    struct Best {
        std::optional<float> seconds;
        std::optional<int32_t> bullets;
        std::optional<int32_t> stars;
        bool Any() const { return seconds || bullets || stars; }
    };
    // Which parts a run beat. A level's first result beats nothing: there was none to beat.
    struct Beaten {
        bool seconds = false;
        bool bullets = false;
        bool stars = false;
        bool Any() const { return seconds || bullets || stars; }
    };

    // Stored values past these are not results of this game and are ignored (and reported).
    // No level is cleared in less than a physics step.
    static constexpr float kMinSeconds = 0.01f;
    static constexpr float kMaxSeconds = 3600.0f;
    static constexpr int32_t kMaxBullets = 10000;
    static constexpr int32_t kMaxStars = 3;

    // The rating of a completed run: one star for the completion, one more for a bullet left
    // over, one more for half the level's time or more left on the countdown. A run that took
    // a continue (its bullets or time were topped up) earns one star. A level without a time
    // budget (levelSeconds 0) gives no time star.
    static int32_t Stars(int32_t bulletsLeft, float secondsLeft, float levelSeconds,
                         bool continued);

    static std::string TimeKey(int32_t level);
    static std::string BulletsKey(int32_t level);
    static std::string StarsKey(int32_t level);

    static Best Read(int32_t level);
    // Stores each part of `run` that beats the stored best (or where there is none) and says
    // which parts beat a stored best.
    static Beaten Record(int32_t level, const Run& run);
};

}  // namespace range
