/*
 * Runs one respawn for each death of the watched player. Update polls the health each frame; on
 * the first dead frame it starts the SpawnHandler coroutine, and after that it only refreshes the
 * panel and its text. There are two separate clocks that both start from `time`: displayTime feeds
 * the message, while the coroutine's own wait decides when the player returns. isCalled keeps a
 * second coroutine from starting for the same death and is cleared once Update sees the player
 * alive again.
 */
#include "game/player/SpawnManager.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Input.h"
#include "engine/device/KeyNames.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Text.h"
#include "game/level/StoredKeys.h"
#include "game/player/FPController.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/weapons/WholeNumberText.h"

namespace Korvex {

void SpawnManager::Start() {
    // Without a player or an IHealth on its object this stays null, and Update then takes the
    // alive branch each frame. A health set before Start is replaced here.
    health = player ? player->GetGameObject().GetComponent<IHealth>() : nullptr;
    audioSource = GetComponent<engine::AudioSource>();
    if (audioSource) {
        audioSource->volume = engine::Prefs::GetFloat(range::StoredKeys::kSliderSE,
                                                      range::StoredKeys::kVolumeDefault);
    }
    displayTime = time;
}

void SpawnManager::Update() {
    IHealth* target = health.Get();
    if (target && !target->IsAlive()) {
        if (!isCalled) {
            Spawn(time);
            isCalled = true;
        }
        // Keeps falling below zero while the coroutine waits for the key; ShowCountdown uses that
        // sign to switch to the key prompt.
        displayTime -= engine::Time::DeltaTime();
        ShowCountdown();
        if (panel) {
            panel->SetActive(true);
        }
        return;
    }
    // Alive again (or no health to watch): hide the panel and re-arm for the next death. A
    // manager without a panel re-arms all the same.
    if (!panel || panel->ActiveSelf()) {
        if (panel) {
            panel->SetActive(false);
        }
        // With a panel this runs only while the panel is still showing, so once per revival.
        isCalled = false;
        displayTime = time;
    }
}

void SpawnManager::ShowCountdown() {
    if (!message) {
        return;
    }
    // With `time` 5 and 6 seconds gone, displayTime is -1: an automatic respawn shows the number
    // for 0, a manual one asks for the key.
    if (autoSpawn || displayTime >= 0.0f) {
        message->SetText(kMessagePrefix + WholeNumberText(std::max(displayTime, 0.0f)));
    } else {
        const char* key = engine::KeyName(spawnKey);
        message->SetText(std::string(kMessagePrefix) + "Press the \"" + (key ? key : "") +
                         "\" Key");
    }
}

void SpawnManager::Spawn(float seconds) {
    StartCoroutine(SpawnHandler(seconds));
}

engine::Routine SpawnManager::SpawnHandler(float seconds) {
    // Brought back by something else meanwhile: this respawn is no longer wanted.
    const auto aliveAgain = [this] {
        // Read through the reference on each call, since the health object may go away while the
        // coroutine is suspended.
        const IHealth* target = health.Get();
        return target && target->IsAlive();
    };
    co_await engine::WaitForSeconds{seconds};
    while (true) {
        if (aliveAgain()) {
            doSpawn = false;
            co_return;
        }
        // GetKeyDown holds only for the frame of the press and is first asked after the wait, so a
        // key pressed during the countdown does not count.
        if (autoSpawn || engine::Input::GetKeyDown(spawnKey)) {
            doSpawn = true;
        }
        if (doSpawn) {
            break;
        }
        co_await engine::NextFrame{};
    }
    if (IHealth* target = health.Get()) {
        target->Health(target->MaxHealth());
    }
    if (player) {
        // Through the body's controller, so the look and the motion start afresh there.
        const engine::Vector3 at = SpawnPoint();
        const engine::Quaternion facing = engine::Quaternion::Euler(rotation);
        engine::GameObject& body = player->GetGameObject();
        if (auto* fp = body.GetComponent<FPController>()) {
            fp->PlaceAt(at, facing);
        } else if (auto* rigid = body.GetComponent<RigidbodyFirstPersonController>()) {
            rigid->PlaceAt(at, facing);
        } else {
            player->SetPositionAndRotation(at, facing);
        }
    }
    if (audioSource && sound) {
        audioSource->PlayOneShot(sound);
    }
    // doSpawn is a member and outlives this coroutine; left true, it would let the next manual
    // respawn go ahead without a key press.
    doSpawn = false;
}

engine::Vector3 SpawnManager::SpawnPoint() const {
    return RandomSpawnPoint(shape, GetTransform().Position(), radius, lenght, weight);
}

void SpawnManager::Register(engine::TypeRegistry& registry) {
    registry.Enum<SpawnShape>(
        "SpawnShape", {{"Rectangle", SpawnShape::Rectangle}, {"Circle", SpawnShape::Circle}});
    registry.Component<SpawnManager>("SpawnManager")
        .Field("shape", &SpawnManager::shape)
        .Field("player", &SpawnManager::player)
        .Field("rotation", &SpawnManager::rotation)
        .Field("radius", &SpawnManager::radius)
        .Field("lenght", &SpawnManager::lenght)
        .Field("weight", &SpawnManager::weight)
        .Field("time", &SpawnManager::time)
        .Field("autoSpawn", &SpawnManager::autoSpawn)
        .Field("spawnKey", &SpawnManager::spawnKey)
        .Field("sound", &SpawnManager::sound)
        .Field("panel", &SpawnManager::panel)
        .Field("message", &SpawnManager::message);
}

}  // namespace Korvex
