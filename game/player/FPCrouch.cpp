/*
 * Eases the collider's height towards a target picked anew on each tick from the button and the
 * headroom, so no crouch phase is stored between frames. Init must come first, since it supplies
 * the standing height that both the target and the eye drop are measured from. UpdateCrouch asks
 * RoomAbove only when the body would grow, then writes height and position together; EyeDrop reads
 * the resulting height back from the collider.
 */
#include "game/player/FPCrouch.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/input/UInput.h"

namespace Korvex {

void FPCrouch::Init(engine::Transform& body, engine::CharacterController& controller,
                    float standingHeight) {
    player = &body;
    characterController = &controller;
    wasControllerHeight = standingHeight;
}

void FPCrouch::UpdateCrouch() {
    engine::CharacterController* controller = characterController.Get();
    if (!controller || !player) {
        return;
    }
    const bool held = UInput::GetButton("Crouch");
    // Taken from the standing height, not the current one, so holding the button does not shrink
    // the body again and again: 2.0 with a fraction of 0.5 gives 1.0 on every tick.
    float target = held ? wasControllerHeight * crouchHeight : wasControllerHeight;
    const float current = controller->Height();
    // Under a slab too low to stand, the body stays as it is, and crouched.
    const bool blocked = target > current && !RoomAbove(target - current);
    if (blocked) {
        target = current;
    }
    // Turns false as soon as the button is up and there is room, while the height may still be
    // rising.
    isCrouch = held || blocked;
    // With height 2.0, target 1.0, smooth 10 and a 0.02 s frame, the step is 0.2 of the gap:
    // height becomes 1.8 and the body sinks by 0.1.
    const float height = engine::Mathf::Lerp(current, target, smooth * engine::Time::DeltaTime());
    if (height == current) {
        return;
    }
    controller->SetHeight(height);
    // Half of the change keeps the capsule's foot in place.
    player->SetPosition(player->Position() + engine::Vector3::Up() * ((height - current) * 0.5f));
}

float FPCrouch::EyeDrop() const {
    const engine::CharacterController* controller = characterController.Get();
    // At half of a 2.0 standing height this gives 0.5; the centre has sunk by 0.5 as well, so the
    // eye ends 1.0 lower in the world. A collider taller than standing gives 0.
    return controller ? std::max(0.0f, (wasControllerHeight - controller->Height()) * 0.5f) : 0.0f;
}

bool FPCrouch::RoomAbove(float rise) const {
    // Not checked for null here: UpdateCrouch has already done so before calling.
    const engine::CharacterController* controller = characterController.Get();
    const float radius = controller->Radius();
    // From the centre of the capsule's upper sphere, a little narrower than the body so the
    // walls beside it do not count.
    const engine::Vector3 top = player->Position() + controller->Center() +
                                engine::Vector3::Up() * (controller->Height() * 0.5f - radius);
    engine::RaycastHit hit;
    return !engine::Physics::SphereCast(top, radius * 0.9f, engine::Vector3::Up(), hit,
                                        rise + controller->SkinWidth(), m_queryMask,
                                        engine::QueryTriggerInteraction::Ignore);
}

void FPCrouch::Register(engine::TypeRegistry& registry) {
    registry.Record<FPCrouch>("FPCrouch")
        .Field("speed", &FPCrouch::speed)
        .Field("smooth", &FPCrouch::smooth)
        .Field("crouchHeight", &FPCrouch::crouchHeight);
}

}  // namespace Korvex
