#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/level/BestResults.h"
#include "game/level/StarRow.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace range {

// The complete window's result: the run's stars, its time and bullets beside the level's best,
// and "NEW BEST" with what was beaten when the run beat a stored best.
class ResultPanel final : public engine::Component {
public:
    engine::Ref<StarRow> stars;
    // "TIME 14.2 s   BEST 12.0 s".
    engine::Ref<engine::Text> time_text;
    // "BULLETS 4   FEWEST 3".
    engine::Ref<engine::Text> bullets_text;
    // Shown only when the run beat a stored best; its label names what was beaten.
    engine::Ref<engine::GameObject> newBest;
    engine::Ref<engine::Text> newBest_text;

    // `before` is what was stored before the run, `beaten` what the run beat.
    void Show(const BestResults::Run& run, const BestResults::Best& before,
              const BestResults::Beaten& beaten);

    // "14.2 s": tenths of a second, whatever the locale.
    static std::string SecondsText(float seconds);

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace range
