#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

std::string DemangledName(const std::type_info& info);

// One per concrete component class: its content name, what the runtime needs to create and
// step it, and what content may set and call on it.
class ComponentType {
public:
    template <typename T>
    static ComponentType& Of();

    const std::string& Name() const { return m_name; }
    int Id() const { return m_id; }
    int ExecutionOrder() const { return m_executionOrder; }
    bool HasUpdate() const { return m_hasUpdate; }
    bool HasFixedUpdate() const { return m_hasFixedUpdate; }
    bool HasLateUpdate() const { return m_hasLateUpdate; }
    bool HasOnGUI() const { return m_hasOnGUI; }
    // Whether the type handles its animator's root motion, or its IK pass.
    bool HasOnAnimatorMove() const { return m_hasOnAnimatorMove; }
    bool HasOnAnimatorIK() const { return m_hasOnAnimatorIK; }
    bool CanCreate() const { return m_create != nullptr; }
    bool IsRegistered() const { return m_registered; }
    const FieldSet& Members() const { return m_members; }

    Component* Create() const { return m_create ? m_create() : nullptr; }
    // Whether `c` is of this type or derives from it.
    bool IsInstance(const Component& c) const { return m_isInstance(c); }
    // The pointer field accessors of this type expect.
    void* OwnerOf(Component& c) const { return m_toOwner(c); }

    // Set by the type registry.
    void SetName(std::string name) { m_name = std::move(name); }
    void SetExecutionOrder(int order) { m_executionOrder = order; }
    void MarkRegistered() { m_registered = true; }
    FieldSet& MutableMembers() { return m_members; }

private:
    ComponentType() = default;
    static int NextId();

    std::string m_name;
    int m_id = 0;
    int m_executionOrder = 0;
    bool m_hasUpdate = false;
    bool m_hasFixedUpdate = false;
    bool m_hasLateUpdate = false;
    bool m_hasOnGUI = false;
    bool m_hasOnAnimatorMove = false;
    bool m_hasOnAnimatorIK = false;
    bool m_registered = false;
    Component* (*m_create)() = nullptr;
    bool (*m_isInstance)(const Component&) = nullptr;
    void* (*m_toOwner)(Component&) = nullptr;
    FieldSet m_members;
};

template <typename T>
ComponentType& ComponentType::Of() {
    static_assert(std::is_base_of_v<Component, T>, "not a component type");
    static ComponentType* type = [] {
        auto* t = new ComponentType();
        t->m_name = DemangledName(typeid(T));
        t->m_id = NextId();
        // A step counts as overridden when naming it through T finds something other than
        // Component's own empty step.
        t->m_hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        t->m_hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
        t->m_hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        t->m_hasOnGUI = !std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>;
        t->m_hasOnAnimatorMove =
            !std::is_same_v<decltype(&T::OnAnimatorMove), void (Component::*)()>;
        t->m_hasOnAnimatorIK =
            !std::is_same_v<decltype(&T::OnAnimatorIK), void (Component::*)(int)>;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            t->m_create = []() -> Component* {
                return new T();
            };
        }
        t->m_isInstance = [](const Component& c) {
            return dynamic_cast<const T*>(&c) != nullptr;
        };
        t->m_toOwner = [](Component& c) -> void* {
            return static_cast<T*>(&c);
        };
        return t;
    }();
    return *type;
}

}  // namespace engine
