#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"

namespace engine {

class ResourceCache;
class SceneAsset;
class ObjectBuilder;

// Reads a scene file a piece per step: the file, then batches of top-level objects, then the
// fields, so a background load can spread over frames and report progress.
class SceneBuildJob {
public:
    SceneBuildJob(ResourceCache& cache, std::string path);
    ~SceneBuildJob();

    // Does one piece of work, building up to `objectBudget` objects. True once finished.
    bool Step(size_t objectBudget);
    void RunToEnd();
    bool Finished() const { return m_stage == Stage::Done; }
    bool Failed() const { return m_failed; }
    // 0 to 1 of the work.
    float Fraction() const;
    // Valid until the next Step or RunToEnd, which may add to them.
    const std::vector<ContentError>& Errors() const { return m_errors; }
    std::shared_ptr<SceneAsset> Result() const { return m_failed ? nullptr : m_scene; }

private:
    enum class Stage { Read, Build, Fields, Done };
    void Fail();

    ResourceCache& m_cache;
    std::string m_path;
    Stage m_stage = Stage::Read;
    bool m_failed = false;
    nlohmann::json m_doc;
    std::vector<ContentError> m_errors;
    std::unique_ptr<LoadContext> m_ctx;
    std::shared_ptr<SceneAsset> m_scene;
    std::unique_ptr<ObjectBuilder> m_builder;
    size_t m_next = 0;
};

}  // namespace engine
