#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/level/StarRow.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace range {

// One level button of the level select. The button object is named with its level number;
// its second child marks the newest unlocked level. An open level shows its best rating.
class LevelPick final : public engine::Component {
public:
    engine::Ref<engine::GameObject> levelLocked;
    bool available = false;
    int32_t levelNumber = 1;
    // The level's best rating; hidden on a locked button. May be empty.
    engine::Ref<StarRow> starRow;

    void Start() override;
    // The button's click: opens the level when it is unlocked, else plays the locked sound.
    void LoadLevel();

    // The decimal number a button name stands for; false for anything else.
    static bool ParseLevelName(const std::string& name, int32_t& number);

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace range
