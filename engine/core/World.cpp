#include "engine/core/World.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "engine/core/CloneSupport.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {
int NextQueryTypeIndex() {
    static int next = 0;
    return next++;
}
}  // namespace detail

namespace {

void LogCallbackFailure(const char* step, const Component& c, const char* what) {
    Log::Error(Format("{0} of {1} on '{2}' failed: {3}", step, c.Type().Name(), c.Name(), what),
               &c);
}

}  // namespace

// Game code does not throw; when something does, the failure is logged against the component
// and the frame goes on.
template <typename F>
void World::Call(Component& c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogCallbackFailure("A step", c, e.what());
    } catch (...) {
        LogCallbackFailure("A step", c, "unknown exception");
    }
}

World::World(const TimeState& time, RoutineScheduler& scheduler, const ProjectSettings& settings)
    : m_time(time), m_scheduler(scheduler), m_settings(settings) {}

World::~World() {
    ClearAll();
}

// --- creation ------------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    Adopt(std::move(go), parent);
    return raw;
}

void World::Adopt(std::unique_ptr<GameObject> owned, Transform* parent) {
    GameObject& go = *owned;
    go.m_world = this;
    go.m_worldIndex = m_objects.size();
    m_objects.push_back(std::move(owned));
    ++m_objectCount;
    m_roots.push_back(&go);
    OnComponentAttached(*go.m_transform);
    if (parent) {
        go.m_transform->SetParent(parent, false);
    }
    go.m_activeInHierarchy =
        go.m_activeSelf && (!go.m_transform->Parent() ||
                            go.m_transform->Parent()->GetGameObject().m_activeInHierarchy);
}

void World::OnComponentAttached(Component& c) {
    c.m_sequence = m_nextSequence++;
    ++m_componentCount;
    const size_t id = static_cast<size_t>(c.Type().Id());
    if (m_buckets.size() <= id) {
        m_buckets.resize(id + 1);
        m_bucketLive.resize(id + 1, 0);
    }
    m_buckets[id].push_back(&c);
    if (m_bucketLive[id]++ == 0) {
        for (auto& q : m_queries) {
            if (q) {
                ResolveBucket(*q, static_cast<int>(id));
            }
        }
    }
    // Lifecycle waits while the object is still being built by Clone.
    const GameObject& go = *c.m_gameObject;
    if (go.m_activeInHierarchy && !go.m_destroyPending && go.m_worldIndex != SIZE_MAX &&
        !m_clearing && &c != go.m_transform) {
        AwakeAndEnable(c);
    }
}

GameObject* World::Clone(const GameObject& original, Transform* parent, bool deferActivation) {
    return CloneAll({&original}, parent, deferActivation).front();
}

std::vector<GameObject*> World::CloneAll(const std::vector<const GameObject*>& originals,
                                         Transform* parent, bool deferActivation) {
    CloneMap map;
    ComponentPairs components;
    const size_t firstNew = m_objects.size();

    // The copies stay "under construction" (index SIZE_MAX) until every field is in place, so
    // no lifecycle step sees a half-made object.
    auto copy = [&](auto& self, const GameObject& src, Transform* into) -> GameObject* {
        auto* dst = new GameObject(src.m_name);
        m_objects.emplace_back(dst);
        ++m_objectCount;
        dst->m_tag = src.m_tag;
        dst->m_layer = src.m_layer;
        dst->m_activeSelf = src.m_activeSelf;
        dst->m_world = this;
        dst->m_worldIndex = SIZE_MAX;
        const Transform& st = *src.m_transform;
        Transform& dt = *dst->m_transform;
        dt.m_localPosition = st.m_localPosition;
        dt.m_localRotation = st.m_localRotation;
        dt.m_localScale = st.m_localScale;
        if (into) {
            dt.m_parent = into;
            into->m_children.push_back(&dt);
        } else {
            m_roots.push_back(dst);
        }
        map[&src] = dst;
        map[&st] = &dt;
        for (size_t i = 1; i < src.m_components.size(); ++i) {
            const Component& sc = *src.m_components[i];
            Component* dc = sc.Type().Create();
            if (!dc) {
                Log::Error(Format("Cannot copy component {0} of '{1}': its type cannot be created",
                                  sc.Type().Name(), src.m_name),
                           &src);
                continue;
            }
            dc->m_enabled = sc.m_enabled;
            dc->m_gameObject = dst;
            dc->m_type = &sc.Type();
            dst->m_components.push_back(std::unique_ptr<Component>(dc));
            map[&sc] = dc;
            components.emplace_back(&sc, dc);
        }
        for (const Transform* child : st.m_children) {
            self(self, child->GetGameObject(), &dt);
        }
        return dst;
    };
    std::vector<GameObject*> roots;
    roots.reserve(originals.size());
    for (const GameObject* original : originals) {
        roots.push_back(copy(copy, *original, parent));
    }
    CopyComponentFields(components, map);

    for (size_t i = firstNew; i < m_objects.size(); ++i) {
        for (auto& c : m_objects[i]->m_components) {
            OnComponentAttached(*c);
        }
    }
    for (GameObject* root : roots) {
        const Transform* rootParent = root->m_transform->m_parent;
        UpdateActive(*root, !rootParent || rootParent->GetGameObject().m_activeInHierarchy);
    }
    for (size_t i = firstNew; i < m_objects.size(); ++i) {
        m_objects[i]->m_worldIndex = i;
    }
    if (!deferActivation) {
        for (GameObject* root : roots) {
            Activate(*root);
        }
    }
    return roots;
}

void World::Activate(GameObject& root) {
    ActivateRecursive(root);
}

void World::ActivateRecursive(GameObject& go) {
    if (!go.m_activeInHierarchy || go.m_world != this) {
        return;
    }
    // Callbacks may add components or children; indices keep the walk valid.
    for (size_t i = 0; i < go.m_components.size(); ++i) {
        Component& c = *go.m_components[i];
        if (&c != go.m_transform) {
            AwakeAndEnable(c);
        }
        if (!go.m_activeInHierarchy) {
            return;
        }
    }
    const std::vector<Transform*> children = go.m_transform->m_children;
    for (Transform* child : children) {
        ActivateRecursive(child->GetGameObject());
    }
}

// --- lifecycle
// -------------------------------------------------------------------------------------

void World::AwakeAndEnable(Component& c) {
    if (c.m_destroyed) {
        return;
    }
    if (!c.m_awoken) {
        c.m_awoken = true;
        Call(c, [&] { c.Awake(); });
    }
    if (c.m_enabled && !c.m_inPhaseLists && !c.m_destroyed && c.m_gameObject->m_activeInHierarchy) {
        Enable(c);
    }
}

void World::Enable(Component& c) {
    c.m_inPhaseLists = true;
    const ComponentType& t = c.Type();
    const int order = t.ExecutionOrder();
    if (t.HasUpdate()) {
        m_update.Add(&c, order, c.m_sequence);
    }
    if (t.HasFixedUpdate()) {
        m_fixedUpdate.Add(&c, order, c.m_sequence);
    }
    if (t.HasLateUpdate()) {
        m_lateUpdate.Add(&c, order, c.m_sequence);
    }
    if (t.HasOnGUI()) {
        m_onGUI.Add(&c, order, c.m_sequence);
    }
    if (!c.m_started && !c.m_startQueued) {
        c.m_startQueued = true;
        m_startQueue.push_back(&c);
    }
    Call(c, [&] { c.OnEnable(); });
}

void World::Disable(Component& c) {
    c.m_inPhaseLists = false;
    const ComponentType& t = c.Type();
    const int order = t.ExecutionOrder();
    if (t.HasUpdate()) {
        m_update.Remove(&c, order, c.m_sequence);
    }
    if (t.HasFixedUpdate()) {
        m_fixedUpdate.Remove(&c, order, c.m_sequence);
    }
    if (t.HasLateUpdate()) {
        m_lateUpdate.Remove(&c, order, c.m_sequence);
    }
    if (t.HasOnGUI()) {
        m_onGUI.Remove(&c, order, c.m_sequence);
    }
    Call(c, [&] { c.OnDisable(); });
}

void World::OnEnabledChanged(Component& c) {
    if (!c.m_awoken || c.m_destroyed || !c.m_gameObject->m_activeInHierarchy ||
        c.m_gameObject->m_worldIndex == SIZE_MAX) {
        return;
    }
    if (c.m_enabled && !c.m_inPhaseLists) {
        Enable(c);
    } else if (!c.m_enabled && c.m_inPhaseLists) {
        Disable(c);
    }
}

void World::OnActiveSelfChanged(GameObject& go) {
    const Transform* parent = go.m_transform->Parent();
    UpdateActive(go, !parent || parent->GetGameObject().m_activeInHierarchy);
}

void World::OnParentChanged(GameObject& go, Transform* oldParent) {
    const Transform* parent = go.m_transform->Parent();
    if (!oldParent && parent) {
        m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), &go), m_roots.end());
    } else if (oldParent && !parent) {
        m_roots.push_back(&go);
    }
    if (go.m_worldIndex != SIZE_MAX) {
        UpdateActive(go, !parent || parent->GetGameObject().m_activeInHierarchy);
    }
}

void World::UpdateActive(GameObject& go, bool parentActive) {
    const bool active = go.m_activeSelf && parentActive;
    const bool changed = active != go.m_activeInHierarchy;
    go.m_activeInHierarchy = active;
    const bool building = go.m_worldIndex == SIZE_MAX;
    if (changed && !building && !m_clearing) {
        if (active) {
            for (size_t i = 0; i < go.m_components.size() && go.m_activeInHierarchy; ++i) {
                Component& c = *go.m_components[i];
                if (&c != go.m_transform) {
                    AwakeAndEnable(c);
                }
            }
        } else {
            for (size_t i = 0; i < go.m_components.size(); ++i) {
                Component& c = *go.m_components[i];
                if (c.m_inPhaseLists) {
                    Disable(c);
                }
                m_scheduler.StopAll(&c);
            }
        }
    }
    // A callback above may have changed this object's state again; children follow what is
    // true now.
    if (changed || building) {
        const std::vector<Transform*> children = go.m_transform->m_children;
        for (Transform* child : children) {
            UpdateActive(child->GetGameObject(), go.m_activeInHierarchy);
        }
    }
}

// --- frame steps
// -----------------------------------------------------------------------------------

void World::RunStarts() {
    while (!m_startQueue.empty()) {
        std::vector<Component*> batch;
        batch.swap(m_startQueue);
        for (Component* c : batch) {
            c->m_startQueued = false;
            if (c->m_inPhaseLists && !c->m_started && !c->m_destroyed) {
                c->m_started = true;
                Call(*c, [c] { c->Start(); });
            }
        }
    }
}

void World::RunFixedUpdate() {
    m_fixedUpdate.ForEach([this](Component* c) {
        if (c->m_started) {
            Call(*c, [c] { c->FixedUpdate(); });
        }
    });
}

void World::RunUpdate() {
    m_update.ForEach([this](Component* c) {
        if (c->m_started) {
            Call(*c, [c] { c->Update(); });
        }
    });
}

void World::RunLateUpdate() {
    m_lateUpdate.ForEach([this](Component* c) {
        if (c->m_started) {
            Call(*c, [c] { c->LateUpdate(); });
        }
    });
}

void World::RunOnGUI() {
    m_onGUI.ForEach([this](Component* c) {
        if (c->m_started) {
            Call(*c, [c] { c->OnGUI(); });
        }
    });
}

// --- destruction
// -----------------------------------------------------------------------------------

void World::Destroy(Object* object, double delaySeconds) {
    if (!object) {
        return;
    }
    if (auto* t = dynamic_cast<Transform*>(object)) {
        Log::Error(Format("Destroying the transform of '{0}' is not permitted; destroy the object "
                          "instead",
                          t->Name()),
                   t);
        return;
    }
    if (delaySeconds > 0.0) {
        m_delayed.push_back({Ref<Object>(object), m_time.gameTime + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->m_destroyPending) {
            return;
        }
        go->m_destroyPending = true;
    }
    m_destroyQueue.push_back(Ref<Object>(object));
}

void World::ProcessDestroys() {
    if (!m_delayed.empty()) {
        std::vector<Delayed> still;
        for (auto& d : m_delayed) {
            if (!d.object) {
                continue;
            }
            if (m_time.gameTime >= d.dueTime) {
                Destroy(d.object.Get());
            } else {
                still.push_back(std::move(d));
            }
        }
        m_delayed.swap(still);
    }
    // Teardown callbacks may ask for more destroys; they are handled in the same pass.
    for (size_t i = 0; i < m_destroyQueue.size(); ++i) {
        Object* obj = m_destroyQueue[i].Get();
        if (!obj) {
            continue;
        }
        if (auto* go = dynamic_cast<GameObject*>(obj)) {
            DestroyNow(*go);
        } else if (auto* c = dynamic_cast<Component*>(obj)) {
            DestroyNow(*c);
        }
    }
    m_destroyQueue.clear();

    // Close the holes once they make up a good part of the list.
    if (m_objectHoles > 64 && m_objectHoles * 2 > m_objects.size()) {
        size_t w = 0;
        for (size_t r = 0; r < m_objects.size(); ++r) {
            if (m_objects[r]) {
                m_objects[r]->m_worldIndex = w;
                m_objects[w++] = std::move(m_objects[r]);
            }
        }
        m_objects.resize(w);
        m_objectHoles = 0;
    }
    for (size_t id = 0; id < m_buckets.size(); ++id) {
        auto& b = m_buckets[id];
        if (b.size() > 16 && m_bucketLive[id] * 2 < b.size()) {
            b.erase(std::remove(b.begin(), b.end(), nullptr), b.end());
        }
    }
}

void World::CollectSubtree(GameObject& go, std::vector<GameObject*>& out) const {
    out.push_back(&go);
    for (Transform* child : go.m_transform->m_children) {
        CollectSubtree(child->GetGameObject(), out);
    }
}

void World::Forget(Component& c) {
    m_scheduler.StopAll(&c);
    const size_t id = static_cast<size_t>(c.Type().Id());
    auto& bucket = m_buckets[id];
    auto it = std::find(bucket.begin(), bucket.end(), &c);
    if (it != bucket.end()) {
        *it = nullptr;
        --m_bucketLive[id];
    }
    if (c.m_startQueued) {
        m_startQueue.erase(std::remove(m_startQueue.begin(), m_startQueue.end(), &c),
                           m_startQueue.end());
        c.m_startQueued = false;
    }
    --m_componentCount;
}

void World::DestroyNow(GameObject& root) {
    if (root.m_world != this) {
        return;
    }
    root.m_destroyPending = true;
    std::vector<GameObject*> subtree;
    // Callbacks may attach new children or components to the dying subtree; repeat until a
    // walk finds nothing left to tear down.
    for (bool again = true; again;) {
        again = false;
        subtree.clear();
        CollectSubtree(root, subtree);
        for (GameObject* go : subtree) {
            go->m_destroyPending = true;
            for (size_t i = 0; i < go->m_components.size(); ++i) {
                Component& c = *go->m_components[i];
                if (c.m_inPhaseLists) {
                    Disable(c);
                    again = true;
                }
            }
        }
        for (GameObject* go : subtree) {
            for (size_t i = 0; i < go->m_components.size(); ++i) {
                Component& c = *go->m_components[i];
                if (!c.m_destroyed) {
                    c.m_destroyed = true;
                    if (c.m_awoken && &c != go->m_transform) {
                        Call(c, [&c] { c.OnDestroy(); });
                    }
                    again = true;
                }
            }
        }
    }
    for (GameObject* go : subtree) {
        for (auto& c : go->m_components) {
            Forget(*c);
        }
    }
    if (Transform* parent = root.m_transform->m_parent) {
        parent->CountObserversAbove(-root.m_transform->m_observedBelow);
        auto& siblings = parent->m_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), root.m_transform));
        root.m_transform->m_parent = nullptr;
    } else {
        m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), &root), m_roots.end());
    }
    // Children before parents, so no object outlives the one it points up to.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* go = *it;
        go->m_transform->m_children.clear();
        go->m_transform->m_parent = nullptr;
        const size_t index = go->m_worldIndex;
        --m_objectCount;
        ++m_objectHoles;
        m_objects[index].reset();
    }
}

void World::DestroyNow(Component& c) {
    if (&c == c.m_gameObject->m_transform || c.m_gameObject->m_world != this) {
        return;
    }
    if (c.m_inPhaseLists) {
        Disable(c);
    }
    if (!c.m_destroyed) {
        c.m_destroyed = true;
        if (c.m_awoken) {
            Call(c, [&c] { c.OnDestroy(); });
        }
    }
    Forget(c);
    auto& list = c.m_gameObject->m_components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            list.erase(it);
            break;
        }
    }
}

void World::ClearForSceneChange() {
    const std::vector<GameObject*> roots = m_roots;
    for (GameObject* root : roots) {
        if (!root->m_survivesSceneChange && root->m_world == this &&
            m_objects[root->m_worldIndex]) {
            DestroyNow(*root);
        }
    }
    ProcessDestroys();
}

void World::ClearAll() {
    m_clearing = true;
    while (!m_roots.empty()) {
        DestroyNow(*m_roots.front());
    }
    m_destroyQueue.clear();
    m_delayed.clear();
    m_clearing = false;
}

// --- lookups
// ---------------------------------------------------------------------------------------

World::QueryCache& World::Query(int index, std::function<bool(const Component&)> matches) const {
    const size_t i = static_cast<size_t>(index);
    if (m_queries.size() <= i) {
        m_queries.resize(i + 1);
    }
    if (!m_queries[i]) {
        auto q = std::make_unique<QueryCache>();
        q->matches = std::move(matches);
        for (size_t b = 0; b < m_buckets.size(); ++b) {
            ResolveBucket(*q, static_cast<int>(b));
        }
        m_queries[i] = std::move(q);
    }
    return *m_queries[i];
}

void World::ResolveBucket(QueryCache& q, int bucket) const {
    const size_t b = static_cast<size_t>(bucket);
    if (q.state.size() <= b) {
        q.state.resize(b + 1, -1);
    }
    if (q.state[b] != -1) {
        return;
    }
    // The match is a property of the bucket's type, so any one live member answers it.
    for (Component* c : m_buckets[b]) {
        if (c) {
            const bool yes = q.matches(*c);
            q.state[b] = yes ? 1 : 0;
            if (yes) {
                q.buckets.insert(std::upper_bound(q.buckets.begin(), q.buckets.end(), bucket),
                                 bucket);
            }
            return;
        }
    }
}

GameObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        const size_t slash = nameOrPath.find('/');
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (GameObject* root : m_roots) {
            if (root->m_name == rootName && root->m_activeInHierarchy) {
                Transform* t = root->m_transform->Find(nameOrPath.substr(slash + 1));
                if (t && t->GetGameObject().m_activeInHierarchy) {
                    return &t->GetGameObject();
                }
            }
        }
        return nullptr;
    }
    for (const auto& go : m_objects) {
        if (go && go->m_worldIndex != SIZE_MAX && go->m_activeInHierarchy &&
            go->m_name == nameOrPath) {
            return go.get();
        }
    }
    return nullptr;
}

Component* World::FindFirst(const ComponentType& type) const {
    for (const auto& go : m_objects) {
        if (go && go->m_worldIndex != SIZE_MAX) {
            if (Component* c = go->GetComponentOfType(type)) {
                return c;
            }
        }
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& go : m_objects) {
        if (go && go->m_worldIndex != SIZE_MAX && go->m_activeInHierarchy && go->m_tag == tag) {
            return go.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : m_objects) {
        if (go && go->m_worldIndex != SIZE_MAX && go->m_activeInHierarchy && go->m_tag == tag) {
            out.push_back(go.get());
        }
    }
    return out;
}

}  // namespace engine
