/*
 * Play starts a two-phase coroutine that drives one shared offset down to the full dip and back.
 * Offset() reads it and falls back to 0 once the started routine no longer runs.
 */
#include "game/player/KdLerpControlledBob.h"

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"

namespace Korvex {

engine::Routine KdLerpControlledBob::DoBobCycle() {
    float t = 0.0f;
    // A `BobDuration` of 0 skips both loops, so nothing is divided by it. With an amount of 0.1
    // and a duration of 0.2, t = 0.05 gives 0.025.
    while (t < BobDuration) {
        m_Offset = engine::Mathf::Lerp(0.0f, BobAmount, t / BobDuration);
        t += engine::Time::DeltaTime();
        co_await engine::WaitForFixedUpdate{};
    }
    t = 0.0f;
    while (t < BobDuration) {
        m_Offset = engine::Mathf::Lerp(BobAmount, 0.0f, t / BobDuration);
        t += engine::Time::DeltaTime();
        co_await engine::WaitForFixedUpdate{};
    }
    m_Offset = 0.0f;
}

void KdLerpControlledBob::Play(engine::Component& owner) {
    m_Played = true;
    m_Playing = owner.StartCoroutine(DoBobCycle());
}

void KdLerpControlledBob::Register(engine::TypeRegistry& registry) {
    registry.Record<KdLerpControlledBob>("KdLerpControlledBob")
        .Field("BobDuration", &KdLerpControlledBob::BobDuration)
        .Field("BobAmount", &KdLerpControlledBob::BobAmount);
}

}  // namespace Korvex
