#pragma once

#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"

namespace engine {

// An object template ("Prefabs/Level3"): a hierarchy of objects that never runs, copied into
// the world by Instantiate.
class Prefab final : public Asset {
public:
    // The template's objects never run and live as long as the template: hold the
    // shared_ptr to the Prefab while using them.
    ObjectStore& Store() { return m_store; }
    GameObject* Root() const { return m_root; }
    void SetRoot(GameObject* root) { m_root = root; }

private:
    ObjectStore m_store;
    GameObject* m_root = nullptr;
};

// A scene's objects as read from content, copied into the world when the scene is loaded.
class SceneAsset final : public Asset {
public:
    ObjectStore& Store() { return m_store; }
    const std::vector<GameObject*>& Roots() const { return m_roots; }
    std::vector<GameObject*>& MutableRoots() { return m_roots; }

private:
    ObjectStore m_store;
    std::vector<GameObject*> m_roots;
};

}  // namespace engine
