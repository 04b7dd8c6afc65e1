/*
 * Boots the whole game on the yard scene and records what a rigid-body player does in each step.
 * Execution orders put EarlyProbe before the controller and StepProbe after it, so EarlyProbe
 * leaves the incoming velocity in StepProbe's pendingBefore and StepProbe pairs it with the
 * outgoing one. Tests drive the stick and keys through RbWorld, run frames and then read the
 * records.
 */
#include "RbTestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Objects.h"
#include "engine/core/Prefab.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"
#include "game/player/RigidbodyControllerTypes.h"

namespace Korvex::testing {

namespace {

// Registering while the harness options are built makes the types known before the harness and the
// scene that use them.
engine::testing::HarnessOptions YardOptions() {
    RegisterRigidbodyControllerTypes(engine::TypeRegistry::Get());
    // After the controller in both steps.
    engine::TypeRegistry::Get().Component<StepProbe>("StepProbe").ExecutionOrder(1000);
    engine::TypeRegistry::Get().Component<EarlyProbe>("EarlyProbe").ExecutionOrder(-1000);
    engine::testing::HarnessOptions options;
    options.contentDir = SR_RB_TEST_CONTENT_DIR;
    options.frameSeconds = RbWorld::kFrame;
    return options;
}

}  // namespace

void StepProbe::FixedUpdate() {
    StepRecord record = Take();
    record.before = pendingBefore;
    steps.push_back(record);
}

// Both velocity fields get the same value; FixedUpdate then replaces `before`, while frame records
// keep the pair equal.
StepRecord StepProbe::Take() const {
    const auto* body = GetComponent<engine::Rigidbody>();
    const auto* controller = GetComponent<RigidbodyFirstPersonController>();
    return {body->Velocity(),      body->Velocity(), controller->Grounded(),
            controller->Jumping(), body->Drag(),     body->IsSleeping()};
}

void EarlyProbe::FixedUpdate() {
    GetComponent<StepProbe>()->pendingBefore = GetComponent<engine::Rigidbody>()->Velocity();
}

RbWorld::RbWorld(std::string_view playerTemplate)
    : m_game(std::make_unique<engine::testing::GameHarness>(YardOptions())) {
    // The pad must get index 0, the one Stick addresses.
    EXPECT_EQ(Device().JoystickConnected("Test Pad"), 0);
    EXPECT_TRUE(m_game->LoadScene("Scenes/Yard"));
    m_player = playerTemplate.empty() ? engine::GameObject::Create("Player")
                                      : &Place(playerTemplate, {0.0f, kStandingY, 0.0f});
}

RigidbodyFirstPersonController& RbWorld::Controller() {
    return *m_player->GetComponent<RigidbodyFirstPersonController>();
}
engine::Rigidbody& RbWorld::Body() {
    return *m_player->GetComponent<engine::Rigidbody>();
}
StepProbe& RbWorld::Probe() {
    return *m_player->GetComponent<StepProbe>();
}

void RbWorld::Stick(float h, float v) {
    Device().JoystickAxis(0, 0, h);
    Device().JoystickAxis(0, 1, v);
}

void RbWorld::Settle() {
    // Gives up after 500 frames, 10 s of game time, and the assertions then tell which condition
    // failed.
    for (int i = 0; i < 500 && !(Controller().Grounded() && Body().IsSleeping()); ++i) {
        Frame();
    }
    ASSERT_TRUE(Controller().Grounded());
    ASSERT_TRUE(Body().IsSleeping());
}

engine::GameObject& RbWorld::Place(std::string_view templatePath, engine::Vector3 position) {
    return m_game->Place(templatePath, position);
}

int RbWorld::ErrorCount() const {
    return m_game->Log().CountOf(engine::LogLevel::Error);
}

}  // namespace Korvex::testing
