#include "EngineSetup.h"

#include "engine/animation/AnimationModule.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/nav/NavigationModule.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/picking/PointerPicking.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleModule.h"
#include "engine/render/ParticleTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/services/ServiceModules.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "game/ai/AITypes.h"
#include "game/input/InputTypesRegistration.h"
#include "game/level/DecorTypes.h"
#include "game/level/LevelTypes.h"
#include "game/player/FirstPersonTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/player/RigidbodyControllerTypes.h"
#include "game/util/AudioHandler.h"
#include "game/util/menu/CanvasManagerTypes.h"
#include "game/util/menu/MenuTypes.h"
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
    if (auto* body = go.GetComponent<engine::Rigidbody>();
        body && !body->IsKinematic() && dt > 0.0f) {
        const engine::Vector3 across = animator.DeltaPosition() / dt;
        body->SetVelocity({across.x, body->Velocity().y, across.z});
        t.SetRotation(animator.DeltaRotation() * t.Rotation());
        return;
    }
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
    engine::RegisterCoreTypes(registry);
    engine::RegisterRenderTypes(registry);
    engine::RegisterParticleTypes(registry);
    engine::RegisterUiTypes(registry);
    engine::RegisterPhysicsTypes(registry);
    engine::RegisterAnimationTypes(registry);
    engine::RegisterNavigationTypes(registry);
    engine::RegisterAudioTypes(registry);
    engine::RegisterServiceTypes(registry);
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
    engine::AddBuiltinMeshes(cache);
    engine::AddBuiltinUiAssets(cache);
}

void InstallModules(engine::Runtime& runtime, bool headless) {
    AddBuiltinAssets(runtime.GetResources());
    engine::Animator::SetRootMotionApplier(&MoveRootThroughBodies);
    // Device input first: the event system reads the state it makes at the frame's start.
    runtime.AddModule(std::make_unique<engine::DeviceInput>());
    runtime.AddModule(std::make_unique<engine::UiSystem>());
    runtime.AddModule(std::make_unique<engine::ImmediateOverlay>());
    // Pointer drags on 3D colliders, unless an interface graphic lies on top.
    runtime.AddModule(std::make_unique<engine::PointerPicking>());
    // Colliders join the physics world when they are enabled, so it exists before any scene.
    runtime.AddModule(std::make_unique<engine::PhysicsWorld>(runtime));
    // Agents move before animators read their positions.
    runtime.AddModule(std::make_unique<engine::NavigationModule>());
    runtime.AddModule(std::make_unique<engine::AnimationModule>());
    runtime.AddModule(std::make_unique<engine::ParticleModule>());
    runtime.AddModule(std::make_unique<engine::AudioOutput>());
    engine::AddLocalServices(runtime);
    if (headless) {
        runtime.AddModule(std::make_unique<engine::NullRenderer>(runtime.GetWorld()));
    }
}

}  // namespace range
