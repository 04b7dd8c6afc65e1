#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadContext.h"

namespace engine {

class Runtime;
class SceneAsset;
class SceneBuildJob;

// Progress of a background scene load: 0 to 0.9 while the scene is read, held at exactly 0.9
// while activation is not allowed, then 1 and done once the scene has replaced the old one.
class AsyncOperation {
public:
    float Progress() const { return m_progress; }
    bool IsDone() const { return m_done; }
    // The load ended without a scene change (the problems were logged).
    bool Failed() const { return m_failed; }
    bool AllowSceneActivation() const { return m_allowActivation; }
    void SetAllowSceneActivation(bool allow) { m_allowActivation = allow; }

private:
    friend class SceneLoader;
    float m_progress = 0.0f;
    bool m_done = false;
    bool m_failed = false;
    bool m_allowActivation = true;
};

struct SceneInfo {
    int buildIndex = -1;
    std::string name;
    std::string path;
    bool IsValid() const { return buildIndex >= 0; }
};

// The runtime's scene mechanism: the build list, the active scene, and the loads that take
// effect at the end of a frame.
class SceneLoader {
public:
    explicit SceneLoader(Runtime& runtime);
    ~SceneLoader();

    // Replaces the scene at the end of this frame. False (and an error logged) for a scene
    // that is not in the build list.
    bool RequestLoad(int buildIndex);
    bool RequestLoad(std::string_view name);
    // Null (and an error logged) for a scene that is not in the build list.
    std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> RequestLoadAsync(std::string_view name);

    // Loads and activates at once (start-up). False when the scene could not be loaded; the
    // running scene is then left as it was.
    bool LoadNow(int buildIndex);

    // The pending-load step of the frame.
    void ProcessPending();

    // Valid until the next scene change (the end of a frame with a pending load); copy it to
    // keep it across one.
    const SceneInfo& Active() const { return m_active; }
    int SceneCount() const;
    SceneInfo InfoOf(int buildIndex) const;

    // Objects of background loads read per frame; tests lower it to see progress move.
    void SetObjectsPerFrame(size_t count) { m_objectsPerFrame = count; }

private:
    struct AsyncLoad {
        int buildIndex;
        std::shared_ptr<AsyncOperation> op;
        std::unique_ptr<SceneBuildJob> job;
    };
    int IndexOf(std::string_view name) const;
    bool CheckIndex(int buildIndex) const;
    void Activate(int buildIndex, const std::shared_ptr<SceneAsset>& scene);

    Runtime& m_runtime;
    SceneInfo m_active;
    std::optional<int> m_pending;
    std::deque<AsyncLoad> m_async;
    size_t m_objectsPerFrame = 64;
};

// Static access to the current runtime's scenes.
class SceneManager {
public:
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static SceneInfo GetActiveScene();
    static int SceneCountInBuildSettings();
};

}  // namespace engine
