#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/device/KeyCode.h"
#include "engine/ui/Text.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// A menu that loads a named scene in the background with a paced progress figure: it creeps
// up by 3 per second while the scene loads and runs to 100 at 100 per second once loading is
// done; at 100 the completion text is shown and `openLoadedSceneKey` switches to the scene.
// It also quits the application and opens the documentation and forum pages.
class MenuManager final : public engine::Component {
public:
    // Settings holding the web addresses OpenWeb opens. The social-link one is optional; without
    // it "Twitter" opens the documentation address.
    static constexpr const char* kDocumentationSetting = "menu.documentationAddress";
    static constexpr const char* kForumSetting = "menu.forumAddress";
    static constexpr const char* kSocialSetting = "menu.socialAddress";

    // Progress group, shown when loading starts.
    engine::Ref<engine::GameObject> loadingBar;
    // Receives `compliteLoadingText` when the figure reaches 100.
    engine::Ref<engine::Text> loadingText;
    // The figure as a person reads it, "12.5%" (seven significant digits at most).
    engine::Ref<engine::Text> progress;
    std::string compliteLoadingText;
    engine::KeyCode openLoadedSceneKey = engine::KeyCode::None;
    // Name of the scene to load (of the build list).
    std::string levelName;
    // The figure shown, 0 to 100.
    float loadingSceneProgress = 0.0f;

    // Starts loading `levelName`; a second call while a load runs is ignored.
    void LoadScene();
    void SetLevelName(std::string name) { levelName = std::move(name); }
    float GetLoadingProgress() const { return loadingSceneProgress; }
    void QuitGame();
    // "Documentation" and "Twitter" open the documentation address, "Forum" the forum address;
    // any other action does nothing.
    void OpenWeb(std::string_view action);

    static void Register(engine::TypeRegistry& registry);

private:
    engine::Routine Loading();
    static void OpenSetting(const char* key, const engine::Object* context);

    engine::RoutineHandle m_loading;
};

}  // namespace Korvex
