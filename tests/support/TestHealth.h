/*
 * Stands in for a damageable object in tests, keeping both the running health and the list of
 * blows behind it.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "game/weapons/IHealth.h"

namespace Korvex::testing {

// A damageable test body that remembers every blow it took.
class TestHealth final : public engine::Component, public IHealth {
public:
    int32_t health = 100;
    int32_t maxHealth = 100;
    std::vector<int32_t> blows;

    int32_t Health() const override { return health; }
    void Health(int32_t value) override { health = value; }
    int32_t MaxHealth() const override { return maxHealth; }
    void MaxHealth(int32_t value) override { maxHealth = value; }
    bool IsAlive() const override { return health > 0; }
    void TakeDamage(int32_t damage) override {
        // Records the full blow, and health is not clamped: 130 damage on 100 leaves -30, which
        // IsAlive reports as dead.
        blows.push_back(damage);
        health -= damage;
    }
};

}  // namespace Korvex::testing
