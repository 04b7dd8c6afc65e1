#include "game/level/SceneLoadProgress.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace range {

namespace {

// The engine holds a background load at exactly this progress while activation is held.
constexpr float kReadProgress = 0.9f;

}  // namespace

std::string LoadingPercent(float progress) {
    const float shown = std::clamp(progress / kReadProgress, 0.0f, 1.0f);
    return std::to_string(static_cast<int>(std::floor(shown * 100.0f))) + " %";
}

engine::Routine LoadSceneWithProgress(int32_t sceneIndex, engine::Ref<engine::Image> bar,
                                      engine::Ref<engine::Text> label,
                                      const engine::Object* context) {
    co_await engine::NextFrame{};
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(sceneIndex);
    if (!op) {
        co_return;
    }
    op->SetAllowSceneActivation(false);
    // A load that failed has logged why and leaves the scene as it is.
    while (!op->IsDone() && !op->Failed()) {
        const float p = op->Progress();
        engine::Log::Info(engine::Format("{0}", p), context);
        if (bar) {
            bar->SetFillAmount(p);
        }
        if (label) {
            label->SetText(LoadingPercent(p));
        }
        if (p >= kReadProgress) {
            if (bar) {
                bar->SetFillAmount(1.0f);
            }
            op->SetAllowSceneActivation(true);
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace range
