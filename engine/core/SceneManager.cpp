/*
 * Queues scene changes and carries them out in ProcessPending, so the running scene is replaced at
 * one point of the frame. A plain request only stores a build index; a background request queues a
 * SceneBuildJob, which is stepped once per call until it is read and then waits for permission to
 * activate. Both ways, and LoadNow, end in Activate, which empties the world and clones the
 * asset's objects into it. That happens only after the scene was read without error.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneBuildJob.h"
#include "engine/core/World.h"

namespace engine {

SceneLoader::SceneLoader(Runtime& runtime) : m_runtime(runtime) {}

SceneLoader::~SceneLoader() = default;

int SceneLoader::SceneCount() const {
    return static_cast<int>(m_runtime.Settings().scenes.size());
}

SceneInfo SceneLoader::InfoOf(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        return {};
    }
    const std::string& path = m_runtime.Settings().scenes[static_cast<size_t>(buildIndex)];
    return {buildIndex, ProjectSettings::SceneNameOf(path), path};
}

int SceneLoader::IndexOf(std::string_view name) const {
    const int index = m_runtime.Settings().SceneIndexOf(name);
    if (index < 0) {
        Log::Error(
            Format("Scene '{0}' couldn't be loaded because it is not in the build list", name));
    }
    return index;
}

bool SceneLoader::CheckIndex(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Log::Error(Format("Cannot load scene {0}: the build list has {1} scenes", buildIndex,
                          SceneCount()));
        return false;
    }
    return true;
}

bool SceneLoader::RequestLoad(int buildIndex) {
    if (!CheckIndex(buildIndex)) {
        return false;
    }
    // There is one pending slot, so of several requests in a frame the last valid one wins.
    m_pending = buildIndex;
    return true;
}

bool SceneLoader::RequestLoad(std::string_view name) {
    const int index = IndexOf(name);
    return index >= 0 && RequestLoad(index);
}

std::shared_ptr<AsyncOperation> SceneLoader::RequestLoadAsync(int buildIndex) {
    if (!CheckIndex(buildIndex)) {
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    m_async.push_back(
        {buildIndex, op,
         std::make_unique<SceneBuildJob>(m_runtime.GetResources(), InfoOf(buildIndex).path)});
    return op;
}

std::shared_ptr<AsyncOperation> SceneLoader::RequestLoadAsync(std::string_view name) {
    const int index = IndexOf(name);
    return index >= 0 ? RequestLoadAsync(index) : nullptr;
}

namespace {

void ReportFailure(const SceneInfo& info, const std::vector<ContentError>& errors) {
    for (const ContentError& e : errors) {
        Log::Error(e.ToString());
    }
    Log::Error(Format("Scene '{0}' could not be loaded; the running scene stays", info.name));
}

}  // namespace

bool SceneLoader::LoadNow(int buildIndex) {
    if (!CheckIndex(buildIndex)) {
        return false;
    }
    SceneBuildJob job(m_runtime.GetResources(), InfoOf(buildIndex).path);
    job.RunToEnd();
    if (job.Failed()) {
        ReportFailure(InfoOf(buildIndex), job.Errors());
        return false;
    }
    Activate(buildIndex, job.Result());
    return true;
}

void SceneLoader::ProcessPending() {
    if (m_pending) {
        const int index = *m_pending;
        // Cleared before the load, so a request made while the new scene is being activated stays
        // for the next call.
        m_pending.reset();
        LoadNow(index);
    }
    if (m_async.empty()) {
        return;
    }
    // Background loads are read one at a time, in the order they were asked for.
    AsyncLoad& load = m_async.front();
    AsyncOperation& op = *load.op;
    if (!load.job->Finished()) {
        load.job->Step(m_objectsPerFrame);
        if (load.job->Failed()) {
            ReportFailure(InfoOf(load.buildIndex), load.job->Errors());
            // A failed load counts as done too, so code that waits on IsDone alone is released.
            op.m_failed = true;
            op.m_done = true;
            m_async.pop_front();
            return;
        }
        // Exactly 0.9 marks "read, waiting for activation".
        op.m_progress = load.job->Finished() ? 0.9f : 0.9f * load.job->Fraction();
        // With very many objects the fraction can round up to 1; the cap keeps 0.9 for a finished
        // read.
        if (op.m_progress >= 0.9f && !load.job->Finished()) {
            op.m_progress = 0.89f;
        }
        return;
    }
    // A held load stays at the front, and those queued behind it are not read meanwhile.
    if (!op.m_allowActivation) {
        return;
    }
    auto scene = load.job->Result();
    const int index = load.buildIndex;
    // Popping the entry destroys what load refers to, so the operation is kept alive by a pointer
    // of its own. It is marked done last, when the new scene is in place.
    auto keep = load.op;
    m_async.pop_front();
    Activate(index, scene);
    keep->m_progress = 1.0f;
    keep->m_done = true;
}

void SceneLoader::Activate(int buildIndex, const std::shared_ptr<SceneAsset>& scene) {
    World& world = m_runtime.GetWorld();
    world.ClearForSceneChange();
    // Set before the clones exist, so code they run on activation already sees the new scene as
    // the active one.
    m_active = InfoOf(buildIndex);
    std::vector<const GameObject*> originals(scene->Roots().begin(), scene->Roots().end());
    const std::vector<GameObject*> roots = world.CloneAll(originals, nullptr, true);
    // Roots are activated only after all of them are cloned, so the first one can already find the
    // others.
    for (GameObject* root : roots) {
        world.Activate(*root);
    }
}

void SceneManager::LoadScene(int buildIndex) {
    Runtime::Current().Scenes().RequestLoad(buildIndex);
}
void SceneManager::LoadScene(std::string_view name) {
    Runtime::Current().Scenes().RequestLoad(name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return Runtime::Current().Scenes().RequestLoadAsync(buildIndex);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    return Runtime::Current().Scenes().RequestLoadAsync(name);
}
// Returns a copy, which stays valid across a scene change, unlike the reference from Active.
SceneInfo SceneManager::GetActiveScene() {
    return Runtime::Current().Scenes().Active();
}
int SceneManager::SceneCountInBuildSettings() {
    return Runtime::Current().Scenes().SceneCount();
}

}  // namespace engine
