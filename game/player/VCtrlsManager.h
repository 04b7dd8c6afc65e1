#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/VCtrlsJoystick.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Files every joystick of the scene under its object's name ("Stick01", "Stick02"), so game
// code asks for a joystick by name. The registry is rebuilt whenever a manager is enabled;
// joysticks made later are not in it until the next rebuild.
class VCtrlsManager final : public engine::Component {
public:
    static engine::Ref<VCtrlsManager> _instance;
    // One registry for the whole program. Entries read empty once their joystick is destroyed.
    static std::map<std::string, engine::Ref<VCtrlsJoystick>, std::less<>> Stick;

    // The manager of the scene, looked up once and again after it is destroyed; null when the
    // scene has none.
    static VCtrlsManager* instance();
    // The live joystick filed under `name`, or null.
    static VCtrlsJoystick* Find(std::string_view name);

    void OnEnable() override;

    static void Register(engine::TypeRegistry& registry);

private:
    void RebuildRegistry();
};

}  // namespace range
