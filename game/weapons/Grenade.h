#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// A thrown object that explodes `time` seconds after it starts, wherever it has rolled: it
// spawns its effect, damages and pushes everything within `radius`, and removes itself. Switched
// off or destroyed before then, it never explodes.
class Grenade : public engine::Component {
public:
    float Radius() const { return radius; }
    void Radius(float value) { radius = value; }
    float Power() const { return power; }
    void Power(float value) { power = value; }
    int32_t Damage() const { return damage; }
    void Damage(int32_t value) { damage = value; }
    const std::shared_ptr<engine::Prefab>& Effect() const { return effect; }
    void Effect(const std::shared_ptr<engine::Prefab>& value) { effect = value; }
    float Time() const { return time; }
    void Time(float value) { time = value; }

    void Start() override;
    virtual engine::Routine Explosion(float fuse);

    static void Register(engine::TypeRegistry& registry);

private:
    float radius = 0.0f;
    float power = 0.0f;
    int32_t damage = 0;
    std::shared_ptr<engine::Prefab> effect;
    float time = 0.0f;  // seconds from start to the blast
};

}  // namespace Korvex
