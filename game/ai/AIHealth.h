#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "game/weapons/IHealth.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex::AI {

// An enemy's hit points. Damage has no lower bound and nothing heals; the enemy is dead from
// the first moment health is 0 or below. `maxHealth` bounds nothing.
//
// It also remembers where the last blow came from, so the hurt enemy can turn towards it: the
// striker's position when the attacker says so (TakeDamageFrom, used by enemy attacks);
// otherwise, for damage through the plain IHealth call (the player's rays, bullets and
// blasts), the position of the live player at that moment.
class AIHealth : public engine::Component, public IHealth {
public:
    int32_t Health() const override { return health; }
    void Health(int32_t value) override { health = value; }
    int32_t MaxHealth() const override { return maxHealth; }
    void MaxHealth(int32_t value) override { maxHealth = value; }
    bool IsAlive() const override { return health > 0; }
    void TakeDamage(int32_t damage) override;

    // Damage from a known point (the muzzle of the attack that struck).
    void TakeDamageFrom(int32_t damage, engine::Vector3 origin);
    // Where the last blow came from; none before the first blow or when nobody could be named.
    std::optional<engine::Vector3> LastHitOrigin() const { return m_LastHitOrigin; }

    static void Register(engine::TypeRegistry& registry);

private:
    int32_t health = 0;
    int32_t maxHealth = 0;
    std::optional<engine::Vector3> m_LastHitOrigin;
};

}  // namespace Korvex::AI
