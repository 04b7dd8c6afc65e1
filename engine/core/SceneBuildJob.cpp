/*
 * Turns a scene file into a SceneAsset with a small state machine, one stage or batch per Step:
 * locate, parse and check the JSON, build the objects, then read their fields once the last object
 * exists. Problems gather in one error list, and a single entry makes the whole job fail, so a
 * caller gets a complete scene or none. The result is ready only when Finished is true and Failed
 * is false.
 */
#include "engine/core/SceneBuildJob.h"

#include "engine/core/JsonReader.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Prefab.h"
#include "engine/core/ResourceCache.h"

namespace engine {

SceneBuildJob::SceneBuildJob(ResourceCache& cache, std::string path)
    : m_cache(cache), m_path(std::move(path)) {}

// Defined here because destroying the unique_ptr to ObjectBuilder needs the full type, which the
// header only declares.
SceneBuildJob::~SceneBuildJob() = default;

void SceneBuildJob::Fail() {
    m_failed = true;
    m_stage = Stage::Done;
}

// The file and the fields count as one unit each and every top-level object as one more. With 3 of
// 8 objects built this gives 4/10; while the fields wait it gives 9/10.
float SceneBuildJob::Fraction() const {
    switch (m_stage) {
        case Stage::Read:
            return 0.0f;
        case Stage::Build: {
            const size_t tops = m_doc["objects"].size();
            return static_cast<float>(1 + m_next) / static_cast<float>(tops + 2);
        }
        case Stage::Fields: {
            const size_t tops = m_doc["objects"].size();
            return static_cast<float>(1 + tops) / static_cast<float>(tops + 2);
        }
        case Stage::Done:
            return 1.0f;
    }
    return 0.0f;
}

bool SceneBuildJob::Step(size_t objectBudget) {
    switch (m_stage) {
        case Stage::Read: {
            std::string error;
            auto file = m_cache.Locate(m_path, error);
            if (!file) {
                // No LoadContext exists yet, as it needs the located file, so the error goes
                // straight into the list.
                m_errors.push_back({m_cache.ContentDir().string(), "", error});
                Fail();
                break;
            }
            m_ctx = std::make_unique<LoadContext>(m_cache, file->string(), m_path, m_errors);
            if (std::optional<JsonReadProblem> problem = JsonReader::ReadFile(*file, m_doc)) {
                m_ctx->Error(problem->where, std::move(problem->problem));
                Fail();
                break;
            }
            if (!CheckSceneDocument(m_doc, *m_ctx)) {
                Fail();
                break;
            }
            m_scene = std::make_shared<SceneAsset>();
            m_builder = std::make_unique<ObjectBuilder>(*m_ctx, m_scene->Store());
            m_stage = Stage::Build;
            break;
        }
        case Stage::Build: {
            const nlohmann::json& objects = m_doc["objects"];
            const size_t startCount = m_builder->ObjectsBuilt();
            // The budget is checked between top-level objects, so the last one taken may overrun
            // it: with a budget of 64 and 60 built, one that adds 30 still goes in whole.
            while (m_next < objects.size() &&
                   m_builder->ObjectsBuilt() - startCount < objectBudget) {
                m_builder->BuildTop(objects[m_next], JsonChild("/objects", m_next));
                ++m_next;
            }
            if (m_next >= objects.size()) {
                m_stage = Stage::Fields;
            }
            break;
        }
        case Stage::Fields:
            m_builder->ReadFields();
            m_scene->MutableRoots() = m_builder->Tops();
            if (m_ctx->ErrorCount() > 0 || !m_errors.empty()) {
                Fail();
            } else {
                m_stage = Stage::Done;
            }
            break;
        case Stage::Done:
            break;
    }
    return Finished();
}

void SceneBuildJob::RunToEnd() {
    while (!Step(SIZE_MAX)) {
    }
}

}  // namespace engine
