#pragma once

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
class ObjectBuilder {
public:
    ObjectBuilder(LoadContext& ctx, ObjectStore& store);

    // First pass for one top-level object. Null when it could not be made at all.
    GameObject* BuildTop(const nlohmann::json& node, const std::string& where);
    // Second pass over everything built so far.
    void ReadFields();

    const std::vector<GameObject*>& Tops() const { return m_tops; }
    size_t ObjectsBuilt() const { return m_objectsBuilt; }
    GameObject* Resolve(std::string_view path, std::string& error) const;

private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* node;
        std::string where;
    };
    struct PendingOverride {
        GameObject* instance;
        const nlohmann::json* set;
        std::string where;
    };

    GameObject* Build(const nlohmann::json& node, const std::string& where, Transform* parent);
    void ReadObjectKeys(const nlohmann::json& node, const std::string& where, GameObject& go);
    void AddComponents(const nlohmann::json& list, const std::string& where, GameObject& go);

    LoadContext& m_ctx;
    ObjectStore& m_store;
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
