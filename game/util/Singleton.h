#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace Korvex::Utility {

// A scene-wide single instance of the component type T that derives from it
// (`class InputController : public Singleton<InputController>`). Instance finds the live one,
// or makes one on an object of its own that survives scene changes. Once an instance of T is
// destroyed, Instance returns null with a warning for the rest of the runtime's life.
//
// The per-type state belongs to the runtime it was made in: a new runtime (the next test, a
// restarted game) starts with none.
template <typename T>
class Singleton : public engine::Component {
public:
    static T* Instance();

    // A derived type that overrides this calls it.
    void OnDestroy() override;

protected:
    Singleton() = default;

private:
    struct TypeState {
        uint64_t runtime = 0;
        engine::Ref<T> instance;
        bool applicationIsQuitting = false;
    };
    static std::recursive_mutex& Lock() {
        static std::recursive_mutex lock;
        return lock;
    }
    // This runtime's state of T; call with the lock held.
    static TypeState& State(const engine::Runtime& runtime) {
        static TypeState state;
        if (state.runtime != runtime.Serial()) {
            state = TypeState{};
            state.runtime = runtime.Serial();
        }
        return state;
    }
    static std::string FullName() { return engine::DemangledName(typeid(T)); }
};

template <typename T>
T* Singleton<T>::Instance() {
    // Recursive: creating T runs its Awake, which may read Instance again.
    std::lock_guard<std::recursive_mutex> guard(Lock());
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    if (!runtime) {
        return nullptr;
    }
    TypeState& s = State(*runtime);
    if (s.applicationIsQuitting) {
        engine::Log::Warning("[Singleton] Instance '" + FullName() +
                             "' already destroyed on application quit. Won't create again - "
                             "returning null.");
        return nullptr;
    }
    if (s.instance) {
        return s.instance.Get();
    }
    s.instance = engine::FindObjectOfType<T>();
    if (engine::FindObjectsOfType<T>().size() > 1) {
        engine::Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 "
            "singleton! Reopening the scene might fix it.");
        return s.instance.Get();
    }
    if (!s.instance) {
        if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) {
            engine::Log::Error("[Singleton] No instance of '" + FullName() +
                               "' is in the scene, and the type cannot be created on its own.");
            return nullptr;
        } else {
            engine::GameObject* go = engine::GameObject::Create("(singleton) " + FullName());
            T* created = go->AddComponent<T>();
            engine::DontDestroyOnLoad(*go);
            if (!s.instance) {
                s.instance = created;
            }
        }
    }
    return s.instance.Get();
}

template <typename T>
void Singleton<T>::OnDestroy() {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (engine::Runtime* runtime = engine::Runtime::TryCurrent()) {
        State(*runtime).applicationIsQuitting = true;
    }
}

}  // namespace Korvex::Utility
