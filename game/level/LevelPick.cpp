/*
 * Decides from the button's object name and the stored progress whether a level is open, and
 * starts it on a click. Start parses the name, compares it with the highest level reached and sets
 * the lock, stars and marker once; later progress is not picked up until Start runs on a new
 * button. LoadLevel relies on the `available` flag that Start leaves behind and passes the chosen
 * number on through Utils_::Level.
 */
#include "game/level/LevelPick.h"

#include <charconv>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/BestResults.h"
#include "game/level/GlobalValue.h"
#include "game/level/Level_UI.h"
#include "game/level/SoundManage.h"
#include "game/level/StoredKeys.h"
#include "game/level/Utils_.h"

namespace range {

namespace {

SoundManage* Sound() {
    if (SoundManage::instance) {
        return SoundManage::instance.Get();
    }
    return engine::FindObjectOfType<SoundManage>();
}

}  // namespace

// The whole name has to be one number that fits 32 bits. "12" gives 12; "12a" fails because
// parsing stops before the end, and "+5" or " 5" fails at the first character. A minus sign is
// accepted. `number` is written only on success, so callers keep their earlier value on failure.
bool LevelPick::ParseLevelName(const std::string& name, int32_t& number) {
    if (name.empty()) {
        return false;
    }
    const char* first = name.data();
    const char* last = first + name.size();
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last) {
        return false;
    }
    number = value;
    return true;
}

void LevelPick::Start() {
    const std::string& name = GetGameObject().Name();
    if (!ParseLevelName(name, levelNumber)) {
        // An authoring fault: such a button can never open a level, so it stays locked.
        engine::Log::Error(
            engine::Format("LevelPick: button name \"{0}\" is not a level number", name), this);
        available = false;
        if (starRow) {
            starRow->Hide();
        }
        SetEnabled(false);
        return;
    }
    const int reached =
        engine::Prefs::GetInt(GlobalValue::levelReached, StoredKeys::kLevelReachedForButtons);
    // The level reached is itself open: with 5 stored, buttons 1 to 5 open and 6 stays locked.
    if (reached < levelNumber) {
        available = false;
        if (starRow) {
            starRow->Hide();
        }
        SetEnabled(false);
    } else {
        available = true;
        if (levelLocked) {
            levelLocked->SetActive(false);
        }
        if (starRow) {
            // A level with no stored rating shows zero stars, unlike a locked one, whose row is
            // hidden.
            starRow->Show(BestResults::Read(levelNumber).stars.value_or(0));
        }
    }
    engine::Transform& button = GetTransform();
    // The marker is the child at index 1, so a button with fewer than two children has none to
    // switch. With 5 reached, the button named "5" shows it and "4" hides it.
    if (button.ChildCount() >= 2) {
        const bool current = name == std::to_string(reached);
        button.GetChild(1)->GetGameObject().SetActive(current);
        if (current) {
            engine::Log::Info(name, this);
        }
    }
}

void LevelPick::LoadLevel() {
    if (available) {
        int32_t number = levelNumber;
        // The name is read again at the click; if it no longer parses, the number from Start
        // stands.
        ParseLevelName(GetGameObject().Name(), number);
        // Set before is_play, so whatever that call starts already finds the chosen level.
        Utils_::Level = number;
        if (Level_UI* select = engine::FindObjectOfType<Level_UI>()) {
            select->is_play();
        }
        if (SoundManage* sound = Sound()) {
            sound->onButtonTap();
        }
        engine::Log::Info("Level:" + std::to_string(levelNumber), this);
    } else if (SoundManage* sound = Sound()) {
        sound->onButton_lock();
    }
}

void LevelPick::Register(engine::TypeRegistry& registry) {
    registry.Component<LevelPick>("LevelPick")
        .Field("levelLocked", &LevelPick::levelLocked)
        .Field("available", &LevelPick::available)
        .Field("levelNumber", &LevelPick::levelNumber)
        .Field("starRow", &LevelPick::starRow)
        .Operation("LoadLevel", &LevelPick::LoadLevel);
}

}  // namespace range
