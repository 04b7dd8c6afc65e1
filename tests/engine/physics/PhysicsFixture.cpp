/*
 * Builds the runtime that the physics tests run in and turns physics callbacks into numbered text
 * lines. Start makes a fresh harness whose setup adds a step counter and then the physics world,
 * and the scene helpers create their objects after that. The counter and the recorders share one
 * step count, which Start sets back to zero, so a line's number is relative to the latest restart.
 */
#include "PhysicsFixture.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::testing {

namespace {
int g_steps = 0;

// Counts physics steps, so recorded lines say when they happened.
class StepCounter final : public RuntimeModule {
public:
    void OnPhysicsStep(float) override { ++g_steps; }
};
}  // namespace

void PhysicsRecorder::Add(const char* what, const std::string& other) {
    lines.push_back(std::to_string(g_steps) + " " + what + " " + other);
    if (journal) {
        journal->push_back(Name() + ": " + lines.back());
    }
}

void PhysicsRecorder::OnControllerColliderHit(const ControllerColliderHit& hit) {
    Add("ControllerHit", hit.collider->Name());
    controllerHits.push_back(hit);
}

// Looks for the word with a space on both sides, so "TriggerEnter" matches "3 TriggerEnter
// Volume", while the last word of a line does not count. A line adds at most one.
int PhysicsRecorder::Count(const std::string& what) const {
    int n = 0;
    for (const std::string& line : lines) {
        n += line.find(" " + what + " ") != std::string::npos;
    }
    return n;
}

void PhysicsTest::Start(PhysicsSettings settings) {
    // The old runtime has to go first: the assignment below would destroy it only after the new
    // harness was built, so two would exist at once.
    m_harness.reset();
    RegisterPhysicsTypes(TypeRegistry::Get());
    g_steps = 0;
    HarnessOptions options;
    options.frameSeconds = 0.02;
    options.setup = [settings](Runtime& rt) {
        // The counter runs first, so lines written during a step carry that step's number.
        rt.AddModule(std::make_unique<StepCounter>());
        rt.AddModule(std::make_unique<PhysicsWorld>(rt, settings));
    };
    m_harness = std::make_unique<SceneHarness>(std::move(options));
}

int PhysicsTest::Steps() {
    return g_steps;
}

GameObject* PhysicsTest::Object(const std::string& name, Vector3 position) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetPosition(position);
    return go;
}

BoxCollider* PhysicsTest::Box(const std::string& name, Vector3 position, Vector3 size, int layer) {
    GameObject* go = Object(name, position);
    go->SetLayer(layer);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
}

BoxCollider* PhysicsTest::Trigger(const std::string& name, Vector3 position, Vector3 size) {
    BoxCollider* box = Box(name, position, size);
    box->SetIsTrigger(true);
    return box;
}

Rigidbody* PhysicsTest::BoxBody(const std::string& name, Vector3 position, bool gravity) {
    GameObject* go = &Box(name, position)->GetGameObject();
    auto* body = go->AddComponent<Rigidbody>();
    body->SetUseGravity(gravity);
    return body;
}

BoxCollider* PhysicsTest::Floor() {
    // Centre at -0.5 and height 1 put the top at -0.5 + 0.5 = 0.
    return Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
}

CharacterController* PhysicsTest::Controller(const std::string& name, Vector3 feet) {
    GameObject* go = Object(name, feet);
    auto* cc = go->AddComponent<CharacterController>();
    // Raises the capsule by half its height of 2, so it spans 0 to 2 above the pivot.
    cc->SetCenter({0, 1, 0});
    return cc;
}

}  // namespace engine::testing
