/*
 * Runs one carried object through pick-up, drop, throw and glide within a single call per tick.
 * The order of the steps matters: a lost object is noticed first, then the take-or-drop button,
 * then the throw, and only what is still held gets moved. Both ways of letting go pass through
 * Release, which hands the body back to physics and forgets the object.
 */
#include "game/player/FPGrab.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/input/UInput.h"
#include "game/weapons/Marking.h"
#include "game/weapons/PlayerInventory.h"

namespace Korvex {

namespace {

// Rate of a held object's glide to its place in front of the camera.
constexpr float kCarrySmooth = 7.0f;

}  // namespace

void FPGrab::Init(engine::Transform& eye, PlayerInventory* inventory) {
    camera = &eye;
    playerInventory = inventory;
    isGrab = false;
}

// Does nothing to physics if the object is already gone, but still clears the held state.
void FPGrab::Release() {
    if (engine::GameObject* held = grabObject.Get()) {
        if (auto* body = held->GetComponent<engine::Rigidbody>()) {
            body->SetUseGravity(true);
            body->SetIsKinematic(false);
        }
    }
    isGrab = false;
    grabObject = nullptr;
}

void FPGrab::Grabbing() {
    engine::Transform* eye = camera.Get();
    if (!eye) {
        return;
    }
    // Must precede the steps below, which dereference the held object whenever the flag is set.
    if (isGrab && !grabObject) {
        // The held object was destroyed.
        isGrab = false;
    }
    if (UInput::GetButtonDown("Action_2")) {
        if (!isGrab) {
            if (engine::Physics::Raycast(eye->Position(), eye->Forward(), raycastHit, range)) {
                engine::GameObject& hitObject = raycastHit.collider->GetGameObject();
                const Marking* mark = hitObject.GetComponent<Marking>();
                auto* body = hitObject.GetComponent<engine::Rigidbody>();
                // Both the mark and the body are looked up on the object of the collider that was
                // hit; if either is missing, nothing changes and the hands stay empty.
                if (mark && mark->CompareMark(MarkItem::Grab) && body) {
                    grabObject = &hitObject;
                    body->SetUseGravity(false);
                    body->SetIsKinematic(useIsKinematic);
                    isGrab = true;
                }
            }
        } else {
            Release();
        }
    }
    if (isGrab && UInput::GetButtonDown("Fire")) {
        // Fetched before Release, which clears the reference to the object.
        engine::Rigidbody* body = grabObject->GetComponent<engine::Rigidbody>();
        // Has to come before the impulse, because a kinematic body does not respond to forces.
        Release();
        if (body) {
            body->AddForce(eye->Forward() * throwForce, engine::ForceMode::Impulse);
        }
    }
    if (isGrab) {
        if (PlayerInventory* inventory = playerInventory.Get()) {
            // Repeated on every tick of the carry, so a weapon drawn meanwhile is put away again.
            inventory->DeactivateActiveWeapon();
        }
        engine::Transform& held = grabObject->GetTransform();
        const engine::Vector3 target = eye->Position() + eye->Forward() * rangeObject;
        // Covers a share of the remaining gap per frame: at 0.02 s that is 0.14, so an object 1 m
        // off is 0.86 m off afterwards and slows as it nears.
        held.SetPosition(engine::Vector3::Lerp(held.Position(), target,
                                               kCarrySmooth * engine::Time::DeltaTime()));
    }
}

void FPGrab::Register(engine::TypeRegistry& registry) {
    registry.Record<FPGrab>("FPGrab")
        .Field("range", &FPGrab::range)
        .Field("rangeObject", &FPGrab::rangeObject)
        .Field("throwForce", &FPGrab::throwForce)
        .Field("useIsKinematic", &FPGrab::useIsKinematic);
}

}  // namespace Korvex
