/*
 * Copies objects into the current runtime's world and forwards destruction and scene-survival
 * requests to it. The Instantiate overloads end in one helper that clones, names, places and
 * finally activates the copy. The prefab forms first reduce the prefab to its root object, and the
 * shared_ptr forms first turn away a null pointer with a logged error.
 */
#include "engine/core/Objects.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

// `position` and `rotation` must be both set or both null: only `position` is tested before both
// are dereferenced.
GameObject* Copy(const GameObject& original, Transform* parent, const Vector3* position,
                 const Quaternion* rotation) {
    World& world = Runtime::Current().GetWorld();
    const Vector3 worldPosition = original.GetTransform().Position();
    const Quaternion worldRotation = original.GetTransform().Rotation();
    GameObject* copy = world.Clone(original, parent, true);
    copy->SetName(original.Name() + "(Clone)");
    Transform& t = copy->GetTransform();
    // A given pose wins even under a parent. With neither pose nor parent, the original's world
    // pose is applied: an original at local (1,0,0) under an unrotated, unscaled parent at
    // (10,0,0) gives a copy at (11,0,0).
    if (position) {
        t.SetPosition(*position);
        t.SetRotation(*rotation);
    } else if (!parent) {
        t.SetPosition(worldPosition);
        t.SetRotation(worldRotation);
    }
    // Comes last so that Awake and OnEnable already see the final name and pose.
    world.Activate(*copy);
    return copy;
}

}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return Copy(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return Copy(original, parent, &position, &rotation);
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    // A prefab without a root gives null, with no error logged here.
    return prefab.Root() ? Copy(*prefab.Root(), parent, nullptr, nullptr) : nullptr;
}

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return prefab.Root() ? Copy(*prefab.Root(), parent, &position, &rotation) : nullptr;
}

GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent) {
    if (!prefab) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    return Instantiate(*prefab, parent);
}

GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Vector3 position,
                        Quaternion rotation, Transform* parent) {
    if (!prefab) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    return Instantiate(*prefab, position, rotation, parent);
}

void Destroy(Object* object, float delaySeconds) {
    Runtime::Current().GetWorld().Destroy(object, delaySeconds);
}

void DontDestroyOnLoad(GameObject& object) {
    // The flag goes on the root, so passing a child marks the top of its hierarchy.
    object.GetTransform().Root().GetGameObject().SetSurvivesSceneChange(true);
}

}  // namespace engine
