/*
 * Gathers the registration of the decor components into one call, with the key codes going in
 * before the components.
 */
#include "game/level/DecorTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceTypes.h"
#include "game/level/Roted_obj.h"
#include "game/level/ShowFps.h"
#include "game/level/TouchRotate.h"
#include "game/level/obj_rotator.h"
#include "game/level/rotate.h"

namespace range {

// The key codes come with the engine's device types, so this registers that set as a whole.
void RegisterKeyCodeEnum(engine::TypeRegistry& registry) {
    engine::RegisterDeviceTypes(registry);
}

void RegisterDecorTypes(engine::TypeRegistry& registry) {
    RegisterKeyCodeEnum(registry);
    rotate::Register(registry);
    Roted_obj::Register(registry);
    obj_rotator::Register(registry);
    TouchRotate::Register(registry);
    ShowFps::Register(registry);
    ShowFpsSwitch::Register(registry);
}

}  // namespace range
