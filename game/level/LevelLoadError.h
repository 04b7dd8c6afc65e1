#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// The window the level scene opens over the briefing when the selected level's template cannot
// be loaded (a content fault): which level, which template, and a button that leads home. It
// is a canvas of its own above the scene's, so it needs nothing of the scene's layout.
class LevelLoadError final : public engine::Component {
public:
    // Content path of the window's template.
    static constexpr const char* kTemplate = "Templates/LevelLoadError";

    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> message;

    // Opens the window for `level`, whose template `templatePath` failed to load. Null (and
    // the problem logged) when the window's own template cannot be loaded either.
    static LevelLoadError* Open(int32_t level, const std::string& templatePath);

    // The home button: home as the level's own home button goes.
    void GoHome();

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace range
