/*
 * Joins the engine library to the game: registers both libraries' types in one shared registry,
 * passes the engine's built-in assets to a resource cache and installs the engine modules in a
 * runtime. Installing also hands the animator class a callback that turns root motion into a
 * body's velocity, a controller's move or a plain transform change, depending on what the object
 * carries. The type registry has to be filled before content that names those types is loaded.
 */
#include "EngineSetup.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/setup/EngineModules.h"
#include "game/ai/AITypes.h"
#include "game/input/InputTypesRegistration.h"
#include "game/level/DecorTypes.h"
#include "game/level/LevelTypes.h"
#include "game/menu/CanvasManagerTypes.h"
#include "game/menu/MenuTypes.h"
#include "game/player/FirstPersonTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/player/RigidbodyControllerTypes.h"
#include "game/util/AudioHandler.h"
#include "game/weapons/HudTypes.h"
#include "game/weapons/WeaponTypesRegistration.h"

namespace range {

namespace {

// Root motion moves a body the way every other movement does, so an animated character stops
// at a wall: a simulated rigid body by its velocity (across the ground; up and down stay
// gravity's), else a character collider by its move; only a body with neither has its
// transform moved.
void MoveRootThroughBodies(engine::Animator& animator) {
    engine::GameObject& go = animator.GetGameObject();
    engine::Transform& t = animator.GetTransform();
    const float dt = engine::Time::DeltaTime();
    // A frame with no elapsed time skips this branch, since the division below needs a positive
    // step. Kinematic bodies skip it too and go on to the controller check.
    if (auto* body = go.GetComponent<engine::Rigidbody>();
        body && !body->IsKinematic() && dt > 0.0f) {
        // The frame's displacement becomes a speed: 0.05 units in a 0.02 s frame gives 2.5 units
        // per second.
        const engine::Vector3 across = animator.DeltaPosition() / dt;
        body->SetVelocity({across.x, body->Velocity().y, across.z});
        // The velocity carries only the movement, so the turn is put on the transform directly.
        t.SetRotation(animator.DeltaRotation() * t.Rotation());
        return;
    }
    // A disabled or inactive controller falls through to the plain transform move at the end.
    if (auto* controller = go.GetComponent<engine::CharacterController>();
        controller && controller->IsActiveAndEnabled()) {
        t.SetRotation(animator.DeltaRotation() * t.Rotation());
        controller->Move(animator.DeltaPosition());
        return;
    }
    animator.ApplyBuiltinRootMotion();
}

}  // namespace

void RegisterAllTypes() {
    engine::TypeRegistry& registry = engine::TypeRegistry::Get();
    engine::RegisterEngineTypes(registry);
    Korvex::RegisterInputTypes(registry);
    Korvex::AudioHandler::Register(registry);
    RegisterLevelTypes(registry);
    Korvex::RegisterWeaponTypes(registry);
    RegisterDecorTypes(registry);
    RegisterPlayerTypes(registry);
    Korvex::RegisterFirstPersonTypes(registry);
    Korvex::RegisterHudTypes(registry);
    Korvex::RegisterRigidbodyControllerTypes(registry);
    Korvex::RegisterMenuTypes(registry);
    Korvex::RegisterCanvasManagerTypes(registry);
    Korvex::AI::RegisterAITypes(registry);
}

void AddBuiltinAssets(engine::ResourceCache& cache) {
    engine::AddEngineAssets(cache);
}

void InstallModules(engine::Runtime& runtime, bool headless) {
    // Set on the class and not on one animator, so it has to be in place before the first scene's
    // characters animate. The function keeps no state of its own.
    engine::Animator::SetRootMotionApplier(&MoveRootThroughBodies);
    engine::EngineModuleOptions options;
    options.nullRenderer = headless;
    engine::InstallEngineModules(runtime, options);
}

}  // namespace range
