#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

// Where an object is in its life. What a callback may do in each stage: World.h.
enum class ObjectStage : uint8_t {
    Stored,          // owned by a template or a scene not in the world; no lifecycle calls
    Building,        // being copied into the world; no step runs until every field is set
    Live,            // in the world
    DestroyPending,  // Destroy was asked for; the teardown runs at the end of the frame
    TearingDown,     // its teardown is running; freed when the pass ends
};

// A node of the scene: a name, a tag, a layer, an active switch, a transform and components.
// Objects in the world are owned by the world; objects of a template are owned by the
// template and never receive lifecycle calls.
class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new active object in the current runtime's world.
    static GameObject* Create(std::string name = "GameObject");

    const std::string& Name() const override { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    // An undeclared tag is refused with an error.
    void SetTag(std::string_view tag);
    // For loaders, which check tags against the settings themselves.
    void SetTagUnchecked(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    Transform& GetTransform() const { return *m_transform; }
    World* GetWorld() const { return m_world; }
    bool IsInWorld() const { return m_world != nullptr; }
    // Destroy has been asked for and takes effect at the end of the frame (or is under way).
    bool IsDestroyPending() const { return m_stage >= ObjectStage::DestroyPending; }
    ObjectStage Stage() const { return m_stage; }
    // Kept when the scene is replaced.
    bool SurvivesSceneChange() const { return m_survivesSceneChange; }
    void SetSurvivesSceneChange(bool survive) { m_survivesSceneChange = survive; }

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        return out;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    Component* GetComponentOfType(const ComponentType& type) const;

    // Adds a component; on an active object in the world its Awake and OnEnable run at once.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto* c = new T(std::forward<Args>(args)...);
        Attach(std::unique_ptr<Component>(c), ComponentType::Of<T>());
        return c;
    }
    // Adds a component of a registered type by its type; null when it cannot be created.
    Component* AddComponent(const ComponentType& type);

    // Lookups in the current runtime's world.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Transform;
    friend class ObjectStore;
    friend class Component;

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component, const ComponentType& type);

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_survivesSceneChange = false;
    ObjectStage m_stage = ObjectStage::Stored;
    World* m_world = nullptr;
    size_t m_worldIndex = 0;  // place in the world's list of objects
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
};

// Owner of the objects of a template or a loaded scene that is not in the world.
class ObjectStore {
public:
    ObjectStore() = default;
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;
    ObjectStore(ObjectStore&&) = default;
    ObjectStore& operator=(ObjectStore&&) = default;

    GameObject* Create(std::string name, Transform* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return m_objects; }
    size_t Size() const { return m_objects.size(); }

private:
    std::vector<std::unique_ptr<GameObject>> m_objects;
};

// --- component lookups through the hierarchy ---------------------------------------------------

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) {
        return nullptr;
    }
    if (T* t = GetComponent<T>()) {
        return t;
    }
    for (Transform* child : m_transform->Children()) {
        if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto visit = [&](auto& self, const GameObject& go) -> void {
        if (!includeInactive && !go.m_activeInHierarchy) {
            return;
        }
        for (const auto& c : go.m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        for (Transform* child : go.m_transform->Children()) {
            self(self, child->GetGameObject());
        }
    };
    visit(visit, *this);
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = m_transform; t; t = t->Parent()) {
        const GameObject& go = t->GetGameObject();
        if (!includeInactive && !go.m_activeInHierarchy) {
            continue;
        }
        if (T* found = go.GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return m_gameObject->GetComponentInParent<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
    return m_gameObject->GetComponents<T>();
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
