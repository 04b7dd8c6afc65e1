#pragma once

namespace engine {

class TypeRegistry;

// The key codes as the enumeration "KeyCode", so content names keys by their written names.
void RegisterDeviceTypes(TypeRegistry& registry);

}  // namespace engine
