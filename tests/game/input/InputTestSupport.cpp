/*
 * Builds the runtime and the input objects that input tests start from. The harness registers the
 * input types, then hands the scene harness a setup step that adds the device module before the
 * caller's own setup. Managers are then configured on an inactive object and switched on last. The
 * free builders fill in axis and configuration objects, leaving fields they don't set at their
 * defaults.
 */
#include "InputTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/input/InputTypesRegistration.h"

namespace Korvex::testing {

InputHarness::InputHarness(engine::testing::HarnessOptions options) {
    RegisterInputTypes(engine::TypeRegistry::Get());
    // Copied out before options.setup is replaced: a wrapper that read options.setup when called
    // could find itself there and recurse.
    auto setup = options.setup;
    options.setup = [this, setup](engine::Runtime& rt) {
        // The runtime takes ownership; m_device only borrows the module and must not outlive it.
        m_device = static_cast<engine::DeviceInput*>(
            &rt.AddModule(std::make_unique<engine::DeviceInput>()));
        if (setup) {
            setup(rt);
        }
    };
    m_harness = std::make_unique<engine::testing::SceneHarness>(std::move(options));
}

InputManager* InputHarness::MakeManager(ConfigurationList configurations,
                                        const std::function<void(InputManager&)>& setup) {
    engine::GameObject* go = engine::GameObject::Create("Input");
    go->SetActive(false);
    auto* manager = go->AddComponent<InputManager>();
    manager->SetInputConfigurations(std::move(configurations));
    if (setup) {
        // Runs after the configurations are set, so the callback can inspect or replace them.
        setup(*manager);
    }
    go->SetActive(true);
    return manager;
}

std::shared_ptr<AxisConfiguration> Button(std::string name, KeyCode positive, KeyCode altPositive) {
    auto a = std::make_shared<AxisConfiguration>(std::move(name));
    a->type = InputType::Button;
    a->positive = positive;
    a->altPositive = altPositive;
    return a;
}

std::shared_ptr<AxisConfiguration> Digital(std::string name, KeyCode positive, KeyCode negative,
                                           float sensitivity, float gravity) {
    auto a = std::make_shared<AxisConfiguration>(std::move(name));
    a->type = InputType::DigitalAxis;
    a->positive = positive;
    a->negative = negative;
    a->sensitivity = sensitivity;
    a->gravity = gravity;
    return a;
}

std::shared_ptr<AxisConfiguration> Axis(std::string name, InputType type, int axis, int joystick) {
    auto a = std::make_shared<AxisConfiguration>(std::move(name));
    a->type = type;
    a->axis = axis;
    a->joystick = joystick;
    return a;
}

std::shared_ptr<InputConfiguration> Config(
    std::string name, std::initializer_list<std::shared_ptr<AxisConfiguration>> axes) {
    auto c = std::make_shared<InputConfiguration>(std::move(name));
    // Copies the pointers, not the axes: a test that keeps one can still change that axis through
    // it.
    c->axes.assign(axes.begin(), axes.end());
    return c;
}

std::vector<std::string> PlayerSlots() {
    std::vector<std::string> out;
    for (const auto& c :
         {InputManager::PlayerOneConfiguration(), InputManager::PlayerTwoConfiguration(),
          InputManager::PlayerThreeConfiguration(), InputManager::PlayerFourConfiguration()}) {
        // An empty slot still adds an entry, so index 0 stays player One and the size is four.
        out.push_back(c ? c->name : "");
    }
    return out;
}

}  // namespace Korvex::testing
