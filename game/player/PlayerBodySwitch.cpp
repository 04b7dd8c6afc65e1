/*
 * On a key press, finds the first active body in the list and hands its position and rotation to
 * the next one that is set. With no active body, or no other body set, nothing changes.
 */
#include "game/player/PlayerBodySwitch.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Input.h"

namespace Korvex {

void PlayerBodySwitch::Update() {
    if (engine::Input::GetKeyDown(key)) {
        SwitchBody();
    }
}

void PlayerBodySwitch::SwitchBody() {
    const size_t count = bodies.size();
    // The list size stands for "none found", as no index can equal it.
    size_t current = count;
    for (size_t i = 0; i < count; ++i) {
        if (bodies[i] && bodies[i]->ActiveSelf()) {
            current = i;
            break;
        }
    }
    if (current == count) {
        return;
    }
    for (size_t step = 1; step < count; ++step) {
        // The modulo wraps round the end: with three bodies and the last in use, the steps try 0,
        // then 1. Stopping below `count` keeps the current body from being picked.
        engine::GameObject* next = bodies[(current + step) % count].Get();
        if (!next) {
            continue;
        }
        engine::Transform& from = bodies[current]->GetTransform();
        // Where the tester stands and which way they look stay as they were.
        next->GetTransform().SetPositionAndRotation(from.Position(), from.Rotation());
        // The old body goes off first, so the two are not active together on the same spot.
        bodies[current]->SetActive(false);
        next->SetActive(true);
        return;
    }
}

void PlayerBodySwitch::Register(engine::TypeRegistry& registry) {
    registry.Component<PlayerBodySwitch>("PlayerBodySwitch")
        .Field("bodies", &PlayerBodySwitch::bodies)
        .Field("key", &PlayerBodySwitch::key)
        .Operation("SwitchBody", &PlayerBodySwitch::SwitchBody);
}

}  // namespace Korvex
