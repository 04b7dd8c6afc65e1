/*
 * Builds trees of game objects from JSON, for templates and for scenes, in two passes. Build
 * creates the objects, their components and their children, and only queues the component fields
 * and template overrides. ReadFields fills those in once the whole tree exists, so an object path
 * in a field can name an object that comes later in the file. Problems are reported to the shared
 * LoadContext and building goes on where it can, so one load can report many. The two loaders at
 * the end check the document, call BuildTop for each top object and then ReadFields.
 */
#include "engine/core/ObjectBuilder.h"

#include <algorithm>
#include <utility>

#include "engine/core/CloneSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

using nlohmann::json;

namespace {

// Build reports a key that is not in this list, so a key newly handled below must be added here
// too.
constexpr std::string_view kObjectKeys[] = {"name",     "tag",      "layer", "active",
                                            "position", "rotation", "scale", "components",
                                            "children", "template", "set"};

bool IsObjectKey(std::string_view key) {
    for (std::string_view k : kObjectKeys) {
        if (k == key) {
            return true;
        }
    }
    return false;
}

// Levels of the hierarchy below and including `root`; walked without recursion.
size_t HeightOf(GameObject& root) {
    size_t height = 0;
    // Each entry pairs a transform with its level, the root being 1. A lone root gives 1, a root
    // with a child and a grandchild gives 3.
    std::vector<std::pair<Transform*, size_t>> open{{&root.GetTransform(), 1}};
    while (!open.empty()) {
        // The pair is copied, so it outlives the pop_back below.
        const auto [t, level] = open.back();
        open.pop_back();
        height = std::max(height, level);
        for (Transform* child : t->Children()) {
            open.emplace_back(child, level + 1);
        }
    }
    return height;
}

std::string TooDeep() {
    return "objects nest more than " + std::to_string(ObjectBuilder::kMaxObjectDepth) + " deep";
}

}  // namespace

ObjectBuilder::ObjectBuilder(LoadContext& ctx, ObjectStore& store) : m_ctx(ctx), m_store(store) {
    // The lambda captures this, so the context can resolve paths through it only while the builder
    // is alive.
    m_ctx.SetObjectResolver(
        [this](std::string_view path, std::string& error) { return Resolve(path, error); });
}

const JsonPointer& ObjectBuilder::Keep(JsonPointer place) {
    // Callers hold the returned reference while further places are added, and the pending lists
    // hold its address until ReadFields. m_places must therefore be a container that does not move
    // its elements when it grows.
    m_places.push_back(std::move(place));
    return m_places.back();
}

GameObject* ObjectBuilder::BuildTop(const json& node, const std::string& where) {
    GameObject* go = Build(node, Keep(JsonPointer(where)), nullptr, 1);
    // A failed top is left out, because Resolve dereferences each entry of m_tops.
    if (go) {
        m_tops.push_back(go);
    }
    return go;
}

// Makes the object for `node` and everything below it; `parent` is null for a top object. Returns
// null when the object itself cannot be made, while problems in its keys, components or children
// are reported and the object is kept. `node` must stay alive until ReadFields, since the pending
// entries point into it.
GameObject* ObjectBuilder::Build(const json& node, const JsonPointer& where, Transform* parent,
                                 size_t depth) {
    // Checked before anything else, which also bounds the recursion over nested "children".
    if (depth > kMaxObjectDepth) {
        m_ctx.Error(where, TooDeep());
        return nullptr;
    }
    if (!node.is_object()) {
        m_ctx.Error(where, "expected an object description, found " + JsonKindOf(node));
        return nullptr;
    }
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (!IsObjectKey(it.key())) {
            m_ctx.Error(where.Child(it.key()), "unknown key '" + it.key() + "' of an object");
        }
    }
    GameObject* go = nullptr;
    if (node.contains("template")) {
        const json& t = node["template"];
        const JsonPointer at = where.Child("template");
        if (!t.is_string()) {
            m_ctx.Error(at, "expected the content path of a template, found " + JsonKindOf(t));
            return nullptr;
        }
        // The template's own errors go into the same list; the message below adds the place that
        // uses it.
        auto asset =
            m_ctx.Cache().Load(t.get<std::string>(), AssetType::Of<Prefab>(), m_ctx.Errors());
        auto prefab = std::dynamic_pointer_cast<Prefab>(asset);
        // The cast gives null for a failed load or another kind of asset. A template whose root
        // failed to build still comes back as a prefab without a root, so that is tested as well.
        if (!prefab || !prefab->Root()) {
            m_ctx.Error(at, "cannot load template '" + t.get<std::string>() + "'");
            return nullptr;
        }
        // The template's root takes the level `depth` itself, hence the - 1. At depth 3 a template
        // of height 2 fills levels 3 and 4: 3 + 2 - 1 = 4.
        if (depth + HeightOf(*prefab->Root()) - 1 > kMaxObjectDepth) {
            m_ctx.Error(where, "an instance of '" + t.get<std::string>() + "' here would make " +
                                   TooDeep());
            return nullptr;
        }
        go = CloneIntoStore(*prefab->Root(), m_store, parent);
        if (node.contains("set")) {
            const JsonPointer& setAt = Keep(where.Child("set"));
            if (!node["set"].is_object()) {
                m_ctx.Error(setAt, "expected {\"<component type>\": {<fields>}}, found " +
                                       JsonKindOf(node["set"]));
            } else {
                m_overrides.push_back({go, &node["set"], &setAt});
            }
        }
    } else {
        if (node.contains("set")) {
            m_ctx.Error(where.Child("set"), "\"set\" only applies to an instance of a template");
        }
        std::string name = "GameObject";
        if (node.contains("name")) {
            // A name of the wrong type leaves the default here; ReadObjectKeys reports it.
            if (node["name"].is_string()) {
                name = node["name"].get<std::string>();
            }
        }
        go = m_store.Create(std::move(name), parent);
    }
    // An instance counts once, however many objects its template holds.
    ++m_objectsBuilt;
    // Sets only the keys that are present, so an instance keeps what the clone brought for the
    // others.
    ReadObjectKeys(node, where, *go);
    if (node.contains("components")) {
        AddComponents(node["components"], Keep(where.Child("components")), *go);
    }
    if (node.contains("children")) {
        const json& children = node["children"];
        const JsonPointer& at = Keep(where.Child("children"));
        if (!children.is_array()) {
            m_ctx.Error(at, "expected a list of objects, found " + JsonKindOf(children));
        } else {
            for (size_t i = 0; i < children.size(); ++i) {
                // The result is not needed: a child that fails has been reported, and its siblings
                // are still built.
                Build(children[i], Keep(at.Child(i)), &go->GetTransform(), depth + 1);
            }
        }
    }
    return go;
}

void ObjectBuilder::ReadObjectKeys(const json& node, const JsonPointer& where, GameObject& go) {
    const ProjectSettings& settings = m_ctx.Cache().Settings();
    if (node.contains("name")) {
        const json& n = node["name"];
        if (!n.is_string() || n.get<std::string>().empty()) {
            m_ctx.Error(where.Child("name"), "expected a non-empty name, found " + JsonKindOf(n));
        } else if (n.get<std::string>().find('/') != std::string::npos) {
            // Resolve splits paths at '/', so an object with one in its name could not be reached.
            m_ctx.Error(where.Child("name"), "a name cannot contain '/'");
        } else {
            go.SetName(n.get<std::string>());
        }
    }
    if (node.contains("tag")) {
        const json& t = node["tag"];
        if (!t.is_string()) {
            m_ctx.Error(where.Child("tag"), "expected a tag name, found " + JsonKindOf(t));
        } else if (!settings.HasTag(t.get<std::string>())) {
            m_ctx.Error(where.Child("tag"),
                        "tag '" + t.get<std::string>() + "' is not declared in the settings");
        } else {
            go.SetTagUnchecked(t.get<std::string>());
        }
    }
    if (node.contains("layer")) {
        const json& l = node["layer"];
        // A value that is not a string becomes -1 and shares the branch of an undeclared layer;
        // the message then tells the two apart.
        const int layer = l.is_string() ? settings.LayerFromName(l.get<std::string>()) : -1;
        if (layer < 0) {
            m_ctx.Error(where.Child("layer"),
                        l.is_string()
                            ? "layer '" + l.get<std::string>() + "' is not declared in the settings"
                            : "expected a layer name, found " + JsonKindOf(l));
        } else {
            go.SetLayer(layer);
        }
    }
    if (node.contains("active")) {
        bool active = true;
        // Applied only when the value was read without error, as with the transform below, so a
        // bad value leaves the object as it was.
        if (m_ctx.ReadValue(node["active"], ValueTypeOf<bool>(), &active, where.Child("active"))) {
            go.SetActive(active);
        }
    }
    Transform& t = go.GetTransform();
    Vector3 v;
    if (node.contains("position") &&
        m_ctx.ReadValue(node["position"], ValueTypeOf<Vector3>(), &v, where.Child("position"))) {
        t.SetLocalPosition(v);
    }
    Quaternion q;
    if (node.contains("rotation") &&
        m_ctx.ReadValue(node["rotation"], ValueTypeOf<Quaternion>(), &q, where.Child("rotation"))) {
        t.SetLocalRotation(q);
    }
    if (node.contains("scale") &&
        m_ctx.ReadValue(node["scale"], ValueTypeOf<Vector3>(), &v, where.Child("scale"))) {
        t.SetLocalScale(v);
    }
}

// Creates the components now and leaves their fields for ReadFields. A bad entry is reported and
// skipped, and the rest of the list still goes through.
void ObjectBuilder::AddComponents(const json& list, const JsonPointer& where, GameObject& go) {
    if (!list.is_array()) {
        m_ctx.Error(where, "expected a list of components, found " + JsonKindOf(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        const JsonPointer& at = Keep(where.Child(i));
        if (!c.is_object() || !c.contains("component") || !c["component"].is_string()) {
            m_ctx.Error(at, "expected {\"component\": \"<component type>\", <fields>...}");
            continue;
        }
        const std::string typeName = c["component"].get<std::string>();
        const ComponentType* type = TypeRegistry::Get().FindComponent(typeName);
        if (!type) {
            m_ctx.Error(at.Child("component"), "unknown component type '" + typeName + "'");
            continue;
        }
        if (!type->CanCreate()) {
            m_ctx.Error(at.Child("component"),
                        "component type '" + typeName + "' cannot be created from content");
            continue;
        }
        Component* component = go.AddComponent(*type);
        // "enabled" is handled here, not as a member; ReadFields skips it for that reason.
        if (c.contains("enabled")) {
            bool enabled = true;
            if (m_ctx.ReadValue(c["enabled"], ValueTypeOf<bool>(), &enabled, at.Child("enabled"))) {
                component->SetEnabled(enabled);
            }
        }
        // Keeps addresses into the document and into m_places, so both must live until ReadFields.
        m_fields.push_back({component, &c, &at});
    }
}

// Call after the last BuildTop: a path read earlier could miss objects not yet built. Both lists
// are emptied, so a second call does not apply them again.
void ObjectBuilder::ReadFields() {
    for (const PendingFields& p : m_fields) {
        const ComponentType& type = p.component->Type();
        // AddComponents has dealt with these two keys; without the skip list they would be
        // reported as unknown.
        m_ctx.ReadMembers(*p.node, type.Members(), type.OwnerOf(*p.component), *p.where,
                          {"component", "enabled"});
    }
    m_fields.clear();
    // Overrides come after the plain fields, so they win where both set the same member.
    for (const PendingOverride& o : m_overrides) {
        for (auto it = o.set->begin(); it != o.set->end(); ++it) {
            const JsonPointer at = o.where->Child(it.key());
            const ComponentType* type = TypeRegistry::Get().FindComponent(it.key());
            if (!type) {
                m_ctx.Error(at, "unknown component type '" + it.key() + "'");
                continue;
            }
            Component* c = o.instance->GetComponentOfType(*type);
            if (!c) {
                m_ctx.Error(at, "the instance '" + o.instance->Name() + "' has no " + it.key());
                continue;
            }
            // Nothing is skipped here, so each key under the component type has to be one of its
            // members.
            m_ctx.ReadMembers(it.value(), type->Members(), type->OwnerOf(*c), at);
        }
    }
    m_overrides.clear();
}

// Walks the path one name at a time, first among the top objects, then among the children of the
// last match. For "Car/Wheel" it picks "Car" from m_tops and "Wheel" from its children. An empty
// path, a missing name or an ambiguous one gives null and sets `error`.
GameObject* ObjectBuilder::Resolve(std::string_view path, std::string& error) const {
    if (path.empty()) {
        error = "an empty object path";
        return nullptr;
    }
    // Goes on after the first match, because a second object of the same name makes the path
    // ambiguous rather than resolving to the first.
    auto pick = [&](auto begin, auto end, std::string_view name,
                    std::string_view at) -> GameObject* {
        GameObject* found = nullptr;
        for (auto it = begin; it != end; ++it) {
            GameObject* go = *it;
            if (go->Name() == name) {
                if (found) {
                    error = "object path '" + std::string(path) +
                            "' is ambiguous: more than one '" + std::string(name) + "' at " +
                            std::string(at);
                    return nullptr;
                }
                found = go;
            }
        }
        if (!found) {
            error = "no object '" + std::string(name) + "' at " + std::string(at) + " (path '" +
                    std::string(path) + "')";
        }
        return found;
    };
    size_t slash = path.find('/');
    GameObject* current =
        pick(m_tops.begin(), m_tops.end(), path.substr(0, slash), "the top of the file");
    while (current && slash != std::string_view::npos) {
        const size_t start = slash + 1;
        slash = path.find('/', start);
        // For "Car/Wheel/Tire" the first slash is at 3, so start is 4, the next slash is at 9 and
        // the name is the 5 characters "Wheel". On the next round no slash is left and the name is
        // the rest, "Tire", which ends the loop.
        const std::string_view name = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        std::vector<GameObject*> children;
        for (Transform* c : current->GetTransform().Children()) {
            children.push_back(&c->GetGameObject());
        }
        const std::string at = "'" + current->Name() + "'";
        current = pick(children.begin(), children.end(), name, at);
    }
    return current;
}

std::shared_ptr<Asset> LoadTemplateAsset(const json& doc, LoadContext& ctx) {
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // Unknown keys are reported but do not stop the load.
        if (it.key() != "kind" && it.key() != "root") {
            ctx.Error(JsonChild("", it.key()), "unknown key '" + it.key() + "' of a template");
        }
    }
    if (!doc.contains("root")) {
        ctx.Error("", "a template needs a \"root\" object");
        return nullptr;
    }
    auto prefab = std::make_shared<Prefab>();
    // Objects are created in the prefab's own store, the one later instances are cloned from.
    ObjectBuilder builder(ctx, prefab->Store());
    // The root may be null here if it could not be built; Build refuses such a prefab when a
    // "template" key names it.
    prefab->SetRoot(builder.BuildTop(doc["root"], "/root"));
    builder.ReadFields();
    return prefab;
}

bool CheckSceneDocument(const json& doc, LoadContext& ctx) {
    // The order matters: operator[] on a const json needs an object that has the key.
    if (!doc.is_object() || !doc.contains("kind") || doc["kind"] != "Scene") {
        ctx.Error("/kind", "expected a file of kind \"Scene\"");
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "kind" && it.key() != "objects") {
            ctx.Error(JsonChild("", it.key()), "unknown key '" + it.key() + "' of a scene");
        }
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.Error("/objects", "a scene needs an \"objects\" list");
        return false;
    }
    // True means the layout can be built from, not that no error was reported: unknown keys do not
    // make it false.
    return true;
}

std::shared_ptr<Asset> LoadSceneAsset(const json& doc, LoadContext& ctx) {
    if (!CheckSceneDocument(doc, ctx)) {
        return nullptr;
    }
    auto scene = std::make_shared<SceneAsset>();
    ObjectBuilder builder(ctx, scene->Store());
    const json& objects = doc["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        builder.BuildTop(objects[i], JsonChild("/objects", i));
    }
    // One call after all the tops, so a field of the first object can refer to the last, and
    // duplicate names among the tops are noticed.
    builder.ReadFields();
    // Holds the tops that were built, in file order; failed ones are absent.
    scene->MutableRoots() = builder.Tops();
    return scene;
}

}  // namespace engine
