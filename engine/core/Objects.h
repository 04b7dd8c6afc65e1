#pragma once

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Scene-object operations on the current runtime's world. The pointers they hand out are valid
// until the object is destroyed, which is the end of a frame at the earliest (or a scene
// change): within one callback they may be used freely; to keep one longer, hold a Ref.

// A copy of `original` (a template's root or a live object) named "<name>(Clone)". Without a
// parent it takes the original's world pose; under a parent it keeps the original's local
// values. Its Awake and OnEnable have run when this returns.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
// As above, placed at a world position and rotation.
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// Null (and an error logged) for a missing template.
GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Vector3 position,
                        Quaternion rotation, Transform* parent = nullptr);

// Copies the component's object and returns the copy's matching component.
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, Vector3 position,
                                                        Quaternion rotation,
                                                        Transform* parent = nullptr) {
    GameObject* copy = Instantiate(original.GetGameObject(), position, rotation, parent);
    return copy ? copy->template GetComponent<T>() : nullptr;
}

// At the end of the frame, or after `delaySeconds` of game time.
void Destroy(Object* object, float delaySeconds = 0.0f);
inline void Destroy(Object& object, float delaySeconds = 0.0f) {
    Destroy(&object, delaySeconds);
}
// Keeps the object's root when the scene is replaced.
void DontDestroyOnLoad(GameObject& object);

// The first live component of type T (or implementing T) on an active object, in creation order.
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    return Runtime::Current().GetWorld().FindObjectOfType<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Runtime::Current().GetWorld().FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
