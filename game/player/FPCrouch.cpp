#include "game/player/FPCrouch.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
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
    isCrouch = UInput::GetButton("Crouch");
    const float target = isCrouch ? wasControllerHeight * crouchHeight : wasControllerHeight;
    const float current = controller->Height();
    const float height = engine::Mathf::Lerp(current, target, smooth * engine::Time::DeltaTime());
    if (height == current) {
        return;
    }
    controller->SetHeight(height);
    // Half of the change keeps the capsule's foot in place.
    player->SetPosition(player->Position() + engine::Vector3::Up() * ((height - current) * 0.5f));
}

void FPCrouch::Register(engine::TypeRegistry& registry) {
    registry.Record<FPCrouch>("FPCrouch")
        .Field("speed", &FPCrouch::speed)
        .Field("smooth", &FPCrouch::smooth)
        .Field("crouchHeight", &FPCrouch::crouchHeight);
}

}  // namespace Korvex
