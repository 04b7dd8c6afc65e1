/*
 * Fills the result display from three inputs: the run, the bests stored before it and the record
 * of what it beat. Show works out the bests with this run counted in, writes the two result lines
 * and lets the beaten flags alone decide on the new best sign. Nothing is stored here.
 */
#include "game/level/ResultPanel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace range {

namespace {

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) {
        label->SetText(text);
    }
}

}  // namespace

std::string ResultPanel::SecondsText(float seconds) {
    return fmt::format("{:.1f} s", seconds);
}

void ResultPanel::Show(const BestResults::Run& run, const BestResults::Best& before,
                       const BestResults::Beaten& beaten) {
    if (stars) {
        stars->Show(run.stars);
    }
    // The stored bests predate the run, so it is compared here: 14.2 against 12.0 shows BEST 12.0,
    // while 11.5 shows BEST 11.5. With nothing stored, the run is its own best.
    const float bestSeconds = before.seconds ? std::min(*before.seconds, run.seconds) : run.seconds;
    const int32_t fewest = before.bullets ? std::min(*before.bullets, run.bullets) : run.bullets;
    SetText(time_text, engine::Format("TIME {0}   BEST {1}", SecondsText(run.seconds),
                                      SecondsText(bestSeconds)));
    SetText(bullets_text, engine::Format("BULLETS {0}   FEWEST {1}", run.bullets, fewest));

    std::vector<std::string> parts;
    if (beaten.seconds) {
        parts.emplace_back("TIME");
    }
    if (beaten.bullets) {
        parts.emplace_back("BULLETS");
    }
    if (beaten.stars) {
        parts.emplace_back("STARS");
    }
    std::string what;
    for (const std::string& part : parts) {
        // The separator is left out before the first part: a beaten time and star count give
        // "TIME, STARS".
        what += (what.empty() ? "" : ", ") + part;
    }
    if (newBest) {
        newBest->SetActive(beaten.Any());
    }
    // Cleared when nothing was beaten, so no text from an earlier call remains.
    SetText(newBest_text, beaten.Any() ? "NEW BEST: " + what : std::string());
}

void ResultPanel::Register(engine::TypeRegistry& registry) {
    registry.Component<ResultPanel>("ResultPanel")
        .Field("stars", &ResultPanel::stars)
        .Field("time_text", &ResultPanel::time_text)
        .Field("bullets_text", &ResultPanel::bullets_text)
        .Field("newBest", &ResultPanel::newBest)
        .Field("newBest_text", &ResultPanel::newBest_text);
}

}  // namespace range
