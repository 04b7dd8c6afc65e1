#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"

namespace engine {

class GameObject;
class ObjectStore;
class Component;
class Transform;

// Turns the object descriptions of a scene or template file into objects of a store, in two
// passes: first every object and component (so paths can be followed), then every field.
//
// An object: {"name", "tag", "layer", "active", "position", "rotation", "scale",
//             "components": [{"component": "Camera", "enabled": true, <fields>...}],
//             "children": [<objects>]}
// An instance of another template: {"template": "Templates/Plate", <the keys above>,
//             "set": {"<component type>": {<fields>}}}
// Object paths in fields ("Canvas/Pause_pop") start at the file's top-level objects.
//
// Objects nest at most kMaxObjectDepth deep, a top-level object being the first level and the
// objects of a template instance counting where they land; deeper ones are refused with their
// place, so nothing that walks a hierarchy later can run out of stack.
class ObjectBuilder {
public:
    static constexpr size_t kMaxObjectDepth = 64;

    ObjectBuilder(LoadContext& ctx, ObjectStore& store);

    // First pass for one top-level object. Null when it could not be made at all.
    GameObject* BuildTop(const nlohmann::json& node, const std::string& where);
    // Second pass over everything built so far.
    void ReadFields();

    // The top-level objects built so far; the list is valid until the next BuildTop, the
    // objects as long as the store that holds them.
    const std::vector<GameObject*>& Tops() const { return m_tops; }
    size_t ObjectsBuilt() const { return m_objectsBuilt; }
    GameObject* Resolve(std::string_view path, std::string& error) const;

private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* node;
        const JsonPointer* where;
    };
    struct PendingOverride {
        GameObject* instance;
        const nlohmann::json* set;
        const JsonPointer* where;
    };

    // `depth` is the level of the object `node` describes (1 at the top).
    GameObject* Build(const nlohmann::json& node, const JsonPointer& where, Transform* parent,
                      size_t depth);
    void ReadObjectKeys(const nlohmann::json& node, const JsonPointer& where, GameObject& go);
    void AddComponents(const nlohmann::json& list, const JsonPointer& where, GameObject& go);
    // Keeps a place for as long as the builder lives, for pending work and for children.
    const JsonPointer& Keep(JsonPointer place);

    LoadContext& m_ctx;
    ObjectStore& m_store;
    // A deque does not move what it holds, so the places in it can refer to each other.
    std::deque<JsonPointer> m_places;
    std::vector<GameObject*> m_tops;
    std::vector<PendingFields> m_fields;
    std::vector<PendingOverride> m_overrides;
    size_t m_objectsBuilt = 0;
};

// Loaders of the two built-in kinds, "Template" and "Scene" (synchronous).
std::shared_ptr<class Asset> LoadTemplateAsset(const nlohmann::json& doc, LoadContext& ctx);
std::shared_ptr<class Asset> LoadSceneAsset(const nlohmann::json& doc, LoadContext& ctx);
// The top-level shape of a scene file: {"kind": "Scene", "objects": [...]}.
bool CheckSceneDocument(const nlohmann::json& doc, LoadContext& ctx);

}  // namespace engine
