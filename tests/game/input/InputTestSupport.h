#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/DeviceInput.h"
#include "game/input/AxisConfiguration.h"
#include "game/input/InputConfiguration.h"
#include "game/input/InputManager.h"
#include "support/SceneHarness.h"

namespace Korvex::testing {

using engine::KeyCode;

// A runtime on the simulated clock with device input, the input types registered and the log
// captured; scripted device events go through `device`.
class InputHarness {
public:
    explicit InputHarness(engine::testing::HarnessOptions options = {});

    engine::testing::SceneHarness& H() { return *m_harness; }
    engine::DeviceInput& Device() { return *m_device; }
    engine::CaptureLogSink& Log() { return m_harness->Log(); }
    void Frame(double seconds = -1.0) { m_harness->Frame(seconds); }
    void RunFrames(int n) { m_harness->RunFrames(n); }

    // A live manager with these configurations, made as a designer would: fields first, then
    // the object comes alive. `setup` runs before it does.
    InputManager* MakeManager(ConfigurationList configurations,
                              const std::function<void(InputManager&)>& setup = {});

private:
    std::unique_ptr<engine::testing::SceneHarness> m_harness;
    engine::DeviceInput* m_device = nullptr;
};

// Small builders for configurations in tests.
std::shared_ptr<AxisConfiguration> Button(std::string name, KeyCode positive,
                                          KeyCode altPositive = KeyCode::None);
std::shared_ptr<AxisConfiguration> Digital(std::string name, KeyCode positive, KeyCode negative,
                                           float sensitivity = 3.0f, float gravity = 3.0f);
std::shared_ptr<AxisConfiguration> Axis(std::string name, InputType type, int axis = 0,
                                        int joystick = 0);
std::shared_ptr<InputConfiguration> Config(
    std::string name, std::initializer_list<std::shared_ptr<AxisConfiguration>> axes = {});

// Names of the player slots One to Four ("" for an empty slot).
std::vector<std::string> PlayerSlots();

}  // namespace Korvex::testing
