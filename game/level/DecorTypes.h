#pragma once

namespace engine {
class TypeRegistry;
}

namespace range {

// Registers the scene decor (the spinners rotate, Roted_obj and obj_rotator, the drag handler
// TouchRotate) and the frame-rate overlay with its switch. Safe to call more than once.
void RegisterDecorTypes(engine::TypeRegistry& registry);

// Registers the key codes under their written names ("F3", "Return", "LeftShift") as the enum
// "KeyCode", for component fields that hold a key. Safe to call more than once.
void RegisterKeyCodeEnum(engine::TypeRegistry& registry);

}  // namespace range
