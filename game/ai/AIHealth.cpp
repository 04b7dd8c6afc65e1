#include "game/ai/AIHealth.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"
#include "game/player/PlayerHealth.h"

namespace Korvex::AI {

void AIHealth::TakeDamage(int32_t damage) {
    // The plain call does not say who struck; in this single-player game it is the player.
    if (const PlayerHealth* player = engine::FindObjectOfType<PlayerHealth>()) {
        m_LastHitOrigin = player->GetTransform().Position();
    } else {
        m_LastHitOrigin.reset();
    }
    health -= damage;
}

void AIHealth::TakeDamageFrom(int32_t damage, engine::Vector3 origin) {
    m_LastHitOrigin = origin;
    health -= damage;
}

void AIHealth::Register(engine::TypeRegistry& registry) {
    registry.Component<AIHealth>("AIHealth")
        .Field("health", &AIHealth::health)
        .Field("maxHealth", &AIHealth::maxHealth);
}

}  // namespace Korvex::AI
