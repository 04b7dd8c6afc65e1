#pragma once

#include "engine/core/Ref.h"

namespace engine {
class CharacterController;
class Transform;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// Crouching while "Crouch" is held, by shrinking the character collider towards a fraction of
// its standing height; the body moves by half of each height change so the capsule's foot stays
// where it was. Standing up waits until there is room above the body (it stays crouched under a
// low slab until it is out from under it). Ticked by the first-person controller each frame.
class FPCrouch {
public:
    float Speed() const { return speed; }
    void Speed(float value) { speed = value; }
    bool IsCrouch() const { return isCrouch; }
    void IsCrouch(bool value) { isCrouch = value; }
    float CrouchHeight() const { return crouchHeight; }
    void CrouchHeight(float value) { crouchHeight = value; }
    float Smooth() const { return smooth; }

    // `standingHeight`: the collider's height when standing.
    void Init(engine::Transform& player, engine::CharacterController& characterController,
              float standingHeight);
    void UpdateCrouch();
    // Layers the room check above the body looks at (the player's own left out).
    void QueryMask(int mask) { m_queryMask = mask; }
    // How far the crouch has lowered the top of the body from standing; the eye goes down by
    // as much relative to the body's centre, so it keeps its place under the top.
    float EyeDrop() const;

    static void Register(engine::TypeRegistry& registry);

    // Walking speed while crouched, units per second.
    float speed = 0.0f;
    // Rate of the height change per second.
    float smooth = 0.0f;
    // Crouched height as a fraction of the standing height.
    float crouchHeight = 0.0f;

private:
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::CharacterController> characterController;
    float wasControllerHeight = 0.0f;
    bool isCrouch = false;
    int m_queryMask = ~0;

    // Whether the body's top can rise by `rise` without meeting anything.
    bool RoomAbove(float rise) const;
};

}  // namespace Korvex
