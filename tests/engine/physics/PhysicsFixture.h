#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/SceneHarness.h"

namespace engine::testing {

// Writes every physics callback it hears as a line: "<step> TriggerEnter Volume", where <step>
// counts physics steps since the fixture started and the last word names the other object.
class PhysicsRecorder final : public Component {
public:
    std::vector<std::string> lines;
    std::vector<Collision> collisions;  // enters only
    std::vector<ControllerColliderHit> controllerHits;
    // Also gets every line, prefixed with this object's name; outlives the recorder.
    std::vector<std::string>* journal = nullptr;

    void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", other.Name()); }
    void OnTriggerStay(Collider& other) override { Add("TriggerStay", other.Name()); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other.Name()); }
    void OnCollisionEnter(const Collision& c) override {
        Add("CollisionEnter", c.collider->Name());
        collisions.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c.collider->Name()); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider->Name()); }
    void OnControllerColliderHit(const ControllerColliderHit& hit) override;

    int Count(const std::string& what) const;

private:
    void Add(const char* what, const std::string& other);
};

// A runtime with the physics module on the simulated clock, one physics step per frame, and
// helpers that build small scenes in code.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }
    // Restarts with other settings (the values a settings file would hold).
    void Start(PhysicsSettings settings);
    void Stop() { m_harness.reset(); }

    static int Steps();
    PhysicsWorld& World() { return *PhysicsWorld::Current(); }
    SceneHarness& H() { return *m_harness; }
    void Step(int count = 1) { m_harness->RunFrames(count); }

    GameObject* Object(const std::string& name, Vector3 position = {});
    BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1},
                     int layer = 0);
    BoxCollider* Trigger(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1});
    // A dynamic body with a unit box, no gravity unless asked.
    Rigidbody* BoxBody(const std::string& name, Vector3 position, bool gravity = false);
    // A 20 x 20 floor whose top is at y = 0.
    BoxCollider* Floor();
    // A controller whose feet are at `feet` (radius 0.5, height 2, its pivot at its feet).
    CharacterController* Controller(const std::string& name, Vector3 feet);

private:
    std::unique_ptr<SceneHarness> m_harness;
};

}  // namespace engine::testing
