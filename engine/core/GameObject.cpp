/*
 * Builds and changes scene objects, and passes on what follows from a change to the world that
 * holds them. Whether an object has a world decides the path: with one, switching it on or off and
 * attaching a component are reported there; without one, the object just updates its own fields.
 * ObjectStore makes objects that start outside a world.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"

namespace engine {

// The transform is wired up by hand and stored first; m_components owns it and m_transform merely
// points to it.
GameObject::GameObject(std::string name) : m_name(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    m_transform = transform.get();
    m_transform->m_gameObject = this;
    m_transform->m_type = &ComponentType::Of<Transform>();
    m_components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Components go first, newest first, while the object they point at still exists.
    while (!m_components.empty()) {
        // Popping fixes an order that the vector's own destructor does not promise; the transform,
        // stored first, goes last.
        m_components.pop_back();
    }
}

GameObject* GameObject::Create(std::string name) {
    return Runtime::Current().GetWorld().CreateObject(std::move(name));
}

void GameObject::SetTag(std::string_view tag) {
    // Without a current runtime there are no settings to check against, and the tag is taken as
    // given.
    if (const Runtime* rt = Runtime::TryCurrent(); rt && !rt->Settings().HasTag(tag)) {
        Log::Error(Format("Tag: {0} is not defined.", tag), this);
        return;
    }
    m_tag = std::string(tag);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= ProjectSettings::kLayerCount) {
        Log::Error(Format("A game object can only be in one layer. The layer needs to be in the "
                          "range [0...31], not {0}",
                          layer),
                   this);
        return;
    }
    if (m_layer != layer) {
        m_layer = layer;
        m_transform->ReportLayer();
    }
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) {
        return;
    }
    m_activeSelf = active;
    if (m_world) {
        m_world->OnActiveSelfChanged(*this);
    } else {
        // Outside a world the flag is worked out here: an object switched on under an inactive
        // parent stays inactive in the hierarchy.
        const Transform* parent = m_transform->Parent();
        m_activeInHierarchy = active && (!parent || parent->GetGameObject().m_activeInHierarchy);
    }
}

void GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
    Component& c = *component;
    // Owner and type are set before the world hears of the component, so that they are in place
    // for whatever it does next.
    c.m_gameObject = this;
    c.m_type = &type;
    m_components.push_back(std::move(component));
    if (m_world) {
        m_world->OnComponentAttached(c);
    }
}

Component* GameObject::AddComponent(const ComponentType& type) {
    Component* c = type.Create();
    if (!c) {
        Log::Error(Format("Cannot add a component of type '{0}': it cannot be created by name",
                          type.Name()),
                   this);
        return nullptr;
    }
    Attach(std::unique_ptr<Component>(c), type);
    return c;
}

Component* GameObject::GetComponentOfType(const ComponentType& type) const {
    for (const auto& c : m_components) {
        if (type.IsInstance(*c)) {
            return c.get();
        }
    }
    return nullptr;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    return Runtime::Current().GetWorld().Find(nameOrPath);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return Runtime::Current().GetWorld().FindWithTag(tag);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return Runtime::Current().GetWorld().FindGameObjectsWithTag(tag);
}

GameObject* ObjectStore::Create(std::string name, Transform* parent) {
    // The constructor is private, so std::make_unique could not call it.
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    m_objects.push_back(std::move(go));
    if (parent) {
        raw->m_transform->SetParent(parent, false);
    }
    // The pointer stays valid as the list grows, since growing moves the owning pointers and not
    // the objects.
    return raw;
}

}  // namespace engine
