#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/device/DeviceInput.h"
#include "engine/device/KeyCode.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "support/GameHarness.h"

namespace Korvex::testing {

// What the body and the controller looked like right after the controller's own step: once
// per physics step (before the simulation moves the body) and once per frame step.
struct StepRecord {
    // Before the controller's physics step, and after it.
    engine::Vector3 before;
    engine::Vector3 velocity;
    bool grounded = false;
    bool jumping = false;
    float drag = 0.0f;
    bool sleeping = false;
};

// Runs after the controller and records its physics steps and frame steps.
class StepProbe final : public engine::Component {
public:
    std::vector<StepRecord> steps;
    std::vector<StepRecord> frames;
    // Set by the EarlyProbe beside it, before the controller's physics step.
    engine::Vector3 pendingBefore;
    void FixedUpdate() override;
    void Update() override { frames.push_back(Take()); }

private:
    StepRecord Take() const;
};

// Runs before the controller: the body's velocity as the controller's physics step finds it.
class EarlyProbe final : public engine::Component {
public:
    void FixedUpdate() override;
};

// The rigid-body test yard (tests/game/player/rigidbody/content, "Scenes/Yard") in the whole
// game: "Horizontal" and "Vertical" are the first game controller's stick (exact deflections),
// the mouse looks, Space jumps, and friction-free flat ground has its top at y = 0. The test
// player (mass 2, capsule 1.8 by 0.35, jump impulse 10, a StepProbe) stands at the origin
// looking along +z. Frames are 0.02 s, one physics step each.
class RbWorld {
public:
    static constexpr double kFrame = 0.02;
    // The capsule's centre when it stands on the ground.
    static constexpr float kStandingY = 0.9f;

    // An empty template path places an empty object named "Player".
    explicit RbWorld(std::string_view playerTemplate = "Templates/Player");

    engine::testing::GameHarness& Game() { return *m_game; }
    engine::DeviceInput& Device() { return m_game->Device(); }
    void Frame() { m_game->Frame(); }
    void RunFrames(int n) { m_game->RunFrames(n); }

    engine::GameObject& Player() { return *m_player; }
    RigidbodyFirstPersonController& Controller();
    engine::Rigidbody& Body();
    StepProbe& Probe();

    // Stick deflection: x sideways, y forward, each -1 to 1.
    void Stick(float h, float v);
    void Hold(engine::KeyCode key) { Device().KeyDown(key); }
    void Let(engine::KeyCode key) { Device().KeyUp(key); }
    // Frames until the body stands on the ground at rest (asleep).
    void Settle();
    engine::GameObject& Place(std::string_view templatePath, engine::Vector3 position);
    int ErrorCount() const;

private:
    std::unique_ptr<engine::testing::GameHarness> m_game;
    engine::GameObject* m_player = nullptr;
};

}  // namespace Korvex::testing
