/*
 * Builds the small world the AI tests run in: the game harness with its arena, and the enemies,
 * targets and boxes placed in it. An enemy is fully configured before the single frame that starts
 * it, while targets and boxes run no frame and are passed to the physics world directly. Tests may
 * therefore place several objects and query them without time moving on.
 */
#include "AITestSupport.h"

#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "game/ai/AITypes.h"

namespace Korvex::AI::testing {

EnemyRange::EnemyRange() {
    engine::testing::HarnessOptions options;
    options.contentDir = SR_AI_TEST_CONTENT_DIR;
    // The AI types are registered through the setup hook, ahead of spawning the arena, so that
    // templates naming them can be created.
    options.setup = [](engine::Runtime&) {
        RegisterAITypes(engine::TypeRegistry::Get());
    };
    m_game = std::make_unique<engine::testing::GameHarness>(std::move(options));
    m_game->Scene().Spawn("Templates/Arena");
    // Lets the arena start before a test adds anything to it.
    Frame();
}

// Returns the layer's index, not a mask; the sight masks shift 1 by it.
int EnemyRange::TargetsLayer() {
    return engine::LayerMask::NameToLayer("Targets");
}

int EnemyRange::ObstaclesLayer() {
    return engine::LayerMask::NameToLayer("Obstacles");
}

AIBehaviour& EnemyRange::Enemy(const EnemySpec& spec) {
    engine::GameObject* go = engine::GameObject::Create("Enemy");
    go->GetTransform().SetPosition(spec.position);
    auto* body = go->AddComponent<engine::CapsuleCollider>();
    // Centred at half its height, so the capsule stands on the object's origin with its feet at 0.
    body->SetCenter({0, 1, 0});
    body->SetRadius(0.4f);
    body->SetHeight(2.0f);
    if (spec.agent) {
        go->AddComponent<engine::NavMeshAgent>()->SetRadius(0.4f);
    }
    auto* health = go->AddComponent<AIHealth>();
    health->MaxHealth(100);
    health->Health(100);
    auto* sight = go->AddComponent<AIFieldOfView>();
    sight->ViewRadius(spec.viewRadius);
    sight->ViewAngle(spec.viewAngle);
    sight->TargetMask(1 << TargetsLayer());
    sight->ObstacleMask(1 << ObstaclesLayer());
    engine::GameObject* muzzle = engine::GameObject::Create("Muzzle");
    muzzle->GetTransform().SetParent(&go->GetTransform(), false);
    // Half a metre ahead, just outside the capsule's radius of 0.4, so shots start in front of the
    // body.
    muzzle->GetTransform().SetLocalPosition({0, 1.5f, 0.5f});

    auto* behaviour = go->AddComponent<AIBehaviour>();
    behaviour->ShootDistance(20.0f);
    behaviour->MaxFollowDistance(40.0f);
    behaviour->TimeBeforeDestory(3.0f);
    AIAttack::Attack shoot;
    auto bullet = std::make_shared<RayBullet>();
    bullet->Damage(10);
    shoot.rayBullet = bullet;
    shoot.delay = spec.shootDelay;
    // Well beyond the follow distance of 40 and the view radius of 60, so the attack's reach does
    // not interfere with the distance bands.
    shoot.attackRange = 100.0f;
    behaviour->Attack().Shoot1(shoot);
    behaviour->Attack().AttackPoint(muzzle);
    // This frame starts the components, so the settings above have to come before it.
    Frame();
    return *behaviour;
}

TestHealth& EnemyRange::Target(engine::Vector3 position, int32_t health) {
    engine::GameObject& box = Box(position, TargetsLayer());
    box.SetName("Target");
    auto* h = box.AddComponent<TestHealth>();
    h->health = health;
    return *h;
}

engine::GameObject& EnemyRange::Box(engine::Vector3 position, int layer, engine::Vector3 size) {
    engine::GameObject* go = engine::GameObject::Create("Box");
    go->SetLayer(layer);
    go->GetTransform().SetPosition(position);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    // Without this, a search or ray cast made before the next physics step would not find the box.
    engine::Physics::SyncTransforms();
    return *go;
}

}  // namespace Korvex::AI::testing
