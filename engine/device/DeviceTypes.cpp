#include "engine/device/DeviceTypes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/device/KeyNames.h"

namespace engine {

void RegisterDeviceTypes(TypeRegistry& registry) {
    std::vector<std::pair<std::string, KeyCode>> members;
    members.reserve(KeyCodeCount());
    for (size_t i = 0; i < KeyCodeCount(); ++i) {
        const KeyCode code = KeyCodeAt(i);
        members.emplace_back(KeyName(code), code);
    }
    // Aliases come after the written names, so a value is always written by its own name.
    for (auto& alias : KeyAliases()) {
        members.push_back(std::move(alias));
    }
    registry.Enum<KeyCode>("KeyCode", members);
}

}  // namespace engine
