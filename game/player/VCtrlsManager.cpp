/*
 * Keeps a static name-to-joystick map that Find reads and each enabled manager rebuilds from the
 * scene. The map holds references, so a filed joystick can be gone by the time it is looked up,
 * and Find then returns null.
 */
#include "game/player/VCtrlsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"

namespace range {

engine::Ref<VCtrlsManager> VCtrlsManager::_instance;
std::map<std::string, engine::Ref<VCtrlsJoystick>, std::less<>> VCtrlsManager::Stick;

VCtrlsManager* VCtrlsManager::instance() {
    // While the scene has no manager the reference stays empty, so each call searches again.
    if (!_instance) {
        _instance = engine::FindObjectOfType<VCtrlsManager>();
    }
    return _instance.Get();
}

VCtrlsJoystick* VCtrlsManager::Find(std::string_view name) {
    // The map's transparent std::less<> lets a string_view be looked up without building a string.
    const auto it = Stick.find(name);
    return it != Stick.end() ? it->second.Get() : nullptr;
}

void VCtrlsManager::OnEnable() {
    RebuildRegistry();
}

void VCtrlsManager::RebuildRegistry() {
    const std::vector<VCtrlsJoystick*> found = engine::FindObjectsOfType<VCtrlsJoystick>();
    Stick.clear();
    for (VCtrlsJoystick* joystick : found) {
        const std::string& name = joystick->GetGameObject().Name();
        // emplace leaves an existing entry alone, so the first joystick found keeps the name and
        // later ones are only reported.
        if (!Stick.emplace(name, joystick).second) {
            engine::Log::Error("Multiple Virtual Controls exist with the conflicting name of [" +
                                   name +
                                   "] Please consider renaming your virtual controls to all "
                                   "have unique names.",
                               joystick);
        }
    }
}

void VCtrlsManager::Register(engine::TypeRegistry& registry) {
    registry.Component<VCtrlsManager>("VCtrlsManager");
}

}  // namespace range
