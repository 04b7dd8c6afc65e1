/*
 * Checks the static joystick registry: which stick a name looks up, when the table is filled, and
 * which manager counts as the instance. Each test makes and activates its sticks first and adds a
 * manager last, because the table is filled when a manager is enabled. Lookups go through static
 * calls, so most tests never keep the manager's pointer.
 */
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "engine/core/LogSinks.h"
#include "engine/core/Objects.h"

namespace range::testing {
namespace {

const char* kDuplicateMessage =
    "Multiple Virtual Controls exist with the conflicting name of [Stick01] Please consider "
    "renaming your virtual controls to all have unique names.";

// Adding the component is enough to fill the registry: the tests look sticks up straight after
// this call, with no frame run between.
VCtrlsManager* MakeManager() {
    return engine::GameObject::Create("VCtrlsManager")->AddComponent<VCtrlsManager>();
}

TEST(JoystickRegistry, FilesEveryJoystickUnderItsObjectName) {
    JoystickHarness h;
    engine::GameObject* canvas = h.MakeCanvas();
    VCtrlsJoystick* move = h.MakeJoystick(canvas, "Stick01");
    VCtrlsJoystick* look = h.MakeJoystick(canvas, "Stick02", {880.0f, 0.0f});
    JoystickHarness::Activate(move);
    JoystickHarness::Activate(look);
    MakeManager();

    EXPECT_EQ(VCtrlsManager::Stick.size(), 2u);
    EXPECT_EQ(VCtrlsManager::Find("Stick01"), move);
    EXPECT_EQ(VCtrlsManager::Find("Stick02"), look);
    EXPECT_EQ(VCtrlsManager::Find("Stick03"), nullptr);
}

TEST(JoystickRegistry, ADuplicateNameIsReportedOnceAndTheFirstFoundKeepsIt) {
    JoystickHarness h;
    engine::GameObject* canvas = h.MakeCanvas();
    VCtrlsJoystick* first = h.MakeJoystick(canvas, "Stick01");
    VCtrlsJoystick* second = h.MakeJoystick(canvas, "Stick01", {880.0f, 0.0f});
    VCtrlsJoystick* other = h.MakeJoystick(canvas, "Stick02", {440.0f, 300.0f});
    JoystickHarness::Activate(first);
    JoystickHarness::Activate(second);
    JoystickHarness::Activate(other);
    MakeManager();

    EXPECT_EQ(h.H().Log().CountOf(kDuplicateMessage), 1);
    // The count above covers only this message; comparing the whole error list also proves that
    // nothing else was logged as an error.
    EXPECT_EQ(h.H().Log().Messages(engine::LogLevel::Error),
              std::vector<std::string>{kDuplicateMessage});
    EXPECT_EQ(VCtrlsManager::Find("Stick01"), first);
    // The rebuild went on past the clash.
    EXPECT_EQ(VCtrlsManager::Find("Stick02"), other);
}

TEST(JoystickRegistry, IsRebuiltWhenTheManagerIsEnabledAndForgetsDestroyedJoysticks) {
    JoystickHarness h;
    engine::GameObject* canvas = h.MakeCanvas();
    VCtrlsJoystick* move = h.MakeJoystick(canvas, "Stick01");
    JoystickHarness::Activate(move);
    VCtrlsManager* manager = MakeManager();

    // Made after the rebuild: not registered until the next one.
    VCtrlsJoystick* look = h.MakeJoystick(canvas, "Stick02", {880.0f, 0.0f});
    JoystickHarness::Activate(look);
    EXPECT_EQ(VCtrlsManager::Find("Stick02"), nullptr);
    // The manager is already enabled, so it has to be switched off first for the second call to be
    // a fresh enable that rebuilds the table.
    manager->SetEnabled(false);
    manager->SetEnabled(true);
    EXPECT_EQ(VCtrlsManager::Find("Stick02"), look);

    // No rebuild is requested here: one frame after the destroy, the lookup must already give null
    // and not a dangling pointer.
    engine::Destroy(move->GetGameObject());
    h.H().Frame();
    EXPECT_EQ(VCtrlsManager::Find("Stick01"), nullptr);
}

TEST(JoystickRegistry, TheInstanceIsFoundLazilyAndAgainAfterItIsDestroyed) {
    JoystickHarness h;
    EXPECT_EQ(VCtrlsManager::instance(), nullptr);
    VCtrlsManager* first = MakeManager();
    EXPECT_EQ(VCtrlsManager::instance(), first);
    // A second manager does not take over while the first lives; it is found only once the first
    // is gone.
    VCtrlsManager* second = MakeManager();
    EXPECT_EQ(VCtrlsManager::instance(), first);
    engine::Destroy(first->GetGameObject());
    h.H().Frame();
    EXPECT_EQ(VCtrlsManager::instance(), second);
}

}  // namespace
}  // namespace range::testing
