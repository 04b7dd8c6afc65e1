// Index of this file:
//   [SECTION] creation
//   [SECTION] lifecycle
//   [SECTION] frame steps
//   [SECTION] destruction
//   [SECTION] lookups

#include "engine/core/World.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "engine/core/Assert.h"
#include "engine/core/CloneSupport.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {
// The counter is shared by every world in the process, so one world may meet only some of the
// indices; its query table holds empty slots for the rest.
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

// Awake has run and the teardown has not.
bool IsAwake(const Component& c) {
    return c.Stage() != ComponentStage::Attached && c.Stage() != ComponentStage::Destroyed;
}

// Takes `child` out of `parent`'s children. A child that is not there means the hierarchy was
// broken earlier; the lists are left as they are rather than erasing past their end.
void RemoveChild(Transform& parent, Transform& child, std::vector<Transform*>& children) {
    auto it = std::find(children.begin(), children.end(), &child);
    ENGINE_ASSERT(it != children.end(),
                  Format("'{0}' is not among the children of '{1}' it claims as its parent",
                         child.Name(), parent.Name()));
    if (it != children.end()) {
        children.erase(it);
    }
}

}  // namespace

// Game code does not throw; when something does, the failure is logged against the component
// and the frame goes on.
template <typename F>
void World::Call(Component& c, F&& f) {
    // Nothing thrown by the callback leaves this function, so the loops and stage changes around a
    // call always complete. State set before the call stays set: a component whose OnEnable throws
    // is still live and stays in its step lists.
    try {
        f();
    } catch (const std::exception& e) {
        LogCallbackFailure("A step", c, e.what());
    } catch (...) {
        LogCallbackFailure("A step", c, "unknown exception");
    }
}

// The thread that constructs the world becomes the one OnMainThread compares with, so build it on
// the thread that will run the frames.
World::World(const TimeState& time, RoutineScheduler& scheduler, const ProjectSettings& settings)
    : m_time(time),
      m_scheduler(scheduler),
      m_settings(settings),
      m_mainThread(std::this_thread::get_id()) {}

// Asserts and also returns the answer, so callers can back out where a failed assertion does not
// stop the program.
bool World::OnMainThread(const char* operation) const {
    const bool onMain = std::this_thread::get_id() == m_mainThread;
    ENGINE_ASSERT(onMain, Format("World::{0} was called from a thread other than the main thread; "
                                 "post the work with Runtime::MainThread().Post",
                                 operation));
    return onMain;
}

// Decides whether a component may wake the moment it is attached: its object must be Live, so
// neither being copied nor dying, and active, and the world must not be inside ClearAll.
bool World::StepsRunFor(const GameObject& go) const {
    return go.m_stage == ObjectStage::Live && go.m_activeInHierarchy && !m_clearing;
}

World::~World() {
    // Done in the destructor's body, while the members still exist: the teardown callbacks use the
    // step lists, the buckets and the scheduler.
    ClearAll();
}

// =================================================================================================
// [SECTION] creation

GameObject* World::CreateObject(std::string name, Transform* parent) {
    if (!OnMainThread("CreateObject")) {
        return nullptr;
    }
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    Adopt(std::move(go), parent);
    return raw;
}

// Takes ownership and enters the object as a root first. Moving it under `parent` afterwards is
// then a change from no parent to one, which is the case OnParentChanged looks for when it takes
// an object out of m_roots.
void World::Adopt(std::unique_ptr<GameObject> owned, Transform* parent) {
    GameObject& go = *owned;
    go.m_world = this;
    go.m_stage = ObjectStage::Live;
    go.m_worldIndex = m_objects.size();
    m_objects.push_back(std::move(owned));
    ++m_objectCount;
    m_roots.push_back(&go);
    OnComponentAttached(*go.m_transform);
    if (parent) {
        go.m_transform->SetParent(parent, false);
    }
    // An object is active in the hierarchy only if its own switch is on and its parent is active
    // in turn; the parent is read back from the transform, after SetParent has had its say.
    go.m_activeInHierarchy =
        go.m_activeSelf && (!go.m_transform->Parent() ||
                            go.m_transform->Parent()->GetGameObject().m_activeInHierarchy);
}

// Enters a component in the world's books: a sequence number, which goes with the execution order
// into the step lists, and a place in the bucket for its type. Buckets are indexed by type id, so
// a table of three that meets id 7 grows to eight.
void World::OnComponentAttached(Component& c) {
    c.m_sequence = m_nextSequence++;
    ++m_componentCount;
    const size_t id = static_cast<size_t>(c.Type().Id());
    if (m_buckets.size() <= id) {
        m_buckets.resize(id + 1);
        m_bucketLive.resize(id + 1, 0);
    }
    m_buckets[id].push_back(&c);
    // ResolveBucket needs a live member to test, so the first one of a type is the moment to
    // settle this bucket for the existing queries. If the type died out and comes back, queries
    // that already have an answer keep it.
    if (m_bucketLive[id]++ == 0) {
        for (auto& q : m_queries) {
            if (q) {
                ResolveBucket(*q, static_cast<int>(id));
            }
        }
    }
    // The transform has no steps; the others wait while the object is being set up.
    const GameObject& go = *c.m_gameObject;
    if (&c != go.m_transform && StepsRunFor(go)) {
        AwakeAndEnable(c);
    }
}

GameObject* World::Clone(const GameObject& original, Transform* parent, bool deferActivation) {
    // CloneAll returns one entry per original even when it refuses, so front() exists and is null
    // in that case.
    return CloneAll({&original}, parent, deferActivation).front();
}

// Copies several subtrees with one map from originals to copies, so the field copying can match
// references across all of them. The phases must keep their order: build the objects, attach their
// components, copy the fields, settle the active flags, go Live, then wake. Returns the new roots
// in the order of the originals, or as many nulls when it is called off the main thread or an
// original is still being set up.
std::vector<GameObject*> World::CloneAll(const std::vector<const GameObject*>& originals,
                                         Transform* parent, bool deferActivation) {
    if (!OnMainThread("Clone")) {
        return std::vector<GameObject*>(originals.size(), nullptr);
    }
    // Every original is checked before anything is made, so a refusal leaves the world unchanged.
    for (const GameObject* original : originals) {
        const bool whole = original->m_stage != ObjectStage::Building;
        ENGINE_ASSERT(whole, Format("Cannot copy '{0}' while it is being set up; copy it from "
                                    "Awake or a later step",
                                    original->m_name));
        if (!whole) {
            return std::vector<GameObject*>(originals.size(), nullptr);
        }
    }
    CloneMap map;
    ComponentPairs components;
    // The objects of this copy, in creation order. Setters may make other objects meanwhile;
    // those are already in the world and are not attached a second time.
    std::vector<GameObject*> made;

    // The copies stay in the Building stage until every field is in place, so no lifecycle
    // step sees a half-made object.
    auto copy = [&](auto& self, const GameObject& src, Transform* into) -> GameObject* {
        auto* dst = new GameObject(src.m_name);
        // Read before the append, so it is the very slot the object lands in. DestroyNow later
        // frees the object through this index.
        dst->m_worldIndex = m_objects.size();
        m_objects.emplace_back(dst);
        made.push_back(dst);
        ++m_objectCount;
        dst->m_tag = src.m_tag;
        dst->m_layer = src.m_layer;
        dst->m_activeSelf = src.m_activeSelf;
        dst->m_world = this;
        dst->m_stage = ObjectStage::Building;
        const Transform& st = *src.m_transform;
        Transform& dt = *dst->m_transform;
        dt.m_localPosition = st.m_localPosition;
        dt.m_localRotation = st.m_localRotation;
        dt.m_localScale = st.m_localScale;
        if (into) {
            // Linked by hand instead of through SetParent: the local values are already in place,
            // and a fresh transform has no observers to add to the counts above. Its world values
            // start dirty and are computed on first use.
            dt.m_parent = into;
            into->m_children.push_back(&dt);
        } else {
            m_roots.push_back(dst);
        }
        map[&src] = dst;
        map[&st] = &dt;
        // Starts at 1 because the first slot is the transform, which the new object already has
        // and which was copied above.
        for (size_t i = 1; i < src.m_components.size(); ++i) {
            const Component& sc = *src.m_components[i];
            Component* dc = sc.Type().Create();
            if (!dc) {
                Log::Error(Format("Cannot copy component {0} of '{1}': its type cannot be created",
                                  sc.Type().Name(), src.m_name),
                           &src);
                // The copy goes on without this component. It gets no entry in the map either, so
                // a reference to it has no counterpart among the copies.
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
    // Attached before the fields are copied: components a setter adds meanwhile reach the
    // world through AddComponent and must not be attached twice.
    for (GameObject* go : made) {
        for (auto& c : go->m_components) {
            // The objects are still Building, so this only files the components; StepsRunFor keeps
            // Awake back.
            OnComponentAttached(*c);
        }
    }
    // Runs once all the objects exist, so a field can refer to a copy made after its owner.
    CopyComponentFields(components, map);

    for (GameObject* root : roots) {
        const Transform* rootParent = root->m_transform->m_parent;
        // On Building objects this settles the flags down the whole subtree and calls nothing.
        UpdateActive(*root, !rootParent || rootParent->GetGameObject().m_activeInHierarchy);
    }
    // All the copies go Live before the first one is woken. An Awake in one copy thus finds the
    // others complete, and a component it adds to any active one is woken at once.
    for (GameObject* go : made) {
        go->m_stage = ObjectStage::Live;
    }
    // With deferActivation the caller has to pass each root to Activate later, and can still
    // change the copies before their Awake runs.
    if (!deferActivation) {
        for (GameObject* root : roots) {
            Activate(*root);
        }
    }
    return roots;
}

void World::Activate(GameObject& root) {
    if (OnMainThread("Activate")) {
        ActivateRecursive(root);
    }
}

void World::ActivateRecursive(GameObject& go) {
    // Tested again at each level, since a callback higher up may have deactivated this object
    // meanwhile. Components left unwoken here are woken by UpdateActive once the object becomes
    // active.
    if (!go.m_activeInHierarchy || go.m_world != this) {
        return;
    }
    // Callbacks may add components or children; indices keep the walk valid.
    for (size_t i = 0; i < go.m_components.size(); ++i) {
        Component& c = *go.m_components[i];
        if (&c != go.m_transform) {
            AwakeAndEnable(c);
        }
        // Deactivated by the callback just run: the remaining components and the children wait for
        // the next activation.
        if (!go.m_activeInHierarchy) {
            return;
        }
    }
    // A copy of the list, because callbacks may add, remove or reorder children during the walk.
    const std::vector<Transform*> children = go.m_transform->m_children;
    for (Transform* child : children) {
        ActivateRecursive(child->GetGameObject());
    }
}

// =================================================================================================
// [SECTION] lifecycle

void World::AwakeAndEnable(Component& c) {
    if (c.m_stage == ComponentStage::Destroyed) {
        return;
    }
    // The stage moves on before the call, so Awake runs once even if it causes a nested call for
    // the same component, for instance by switching its object off and on.
    if (c.m_stage == ComponentStage::Attached) {
        c.m_stage = ComponentStage::Awoken;
        Call(c, [&] { c.Awake(); });
    }
    // Awake may have switched it off, deactivated its object or torn it down.
    if (c.m_enabled && !c.m_live && c.m_stage != ComponentStage::Destroyed &&
        c.m_gameObject->m_activeInHierarchy) {
        Enable(c);
    }
}

// Enters the component in the list of each step its type has, queues a Start that is still due,
// and calls OnEnable last. If OnEnable switches the component off again, Disable then finds
// everything in place to undo.
void World::Enable(Component& c) {
    c.m_live = true;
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
    // Only the Awoken stage queues. A component that has started stays Started however often it is
    // switched off and on, so Start is not repeated.
    if (c.m_stage == ComponentStage::Awoken) {
        c.m_stage = ComponentStage::StartQueued;
        m_startQueue.push_back(&c);
    }
    Call(c, [&] { c.OnEnable(); });
}

// Undoes Enable, with the flag and the lists settled before OnDisable runs. Remove gets the same
// order and sequence as Add did, as long as the type's execution order has not changed in between.
// A queued Start stays queued; RunStarts sorts it out, and switching on again before then does not
// queue it twice.
void World::Disable(Component& c) {
    c.m_live = false;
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
    // Before Awake the switch is only recorded; Awake's caller looks at it.
    if (!IsAwake(c) || !c.m_gameObject->m_activeInHierarchy) {
        return;
    }
    // Acts only where the switch and m_live disagree, so a change that a callback has already
    // carried out is not carried out twice.
    if (c.m_enabled && !c.m_live) {
        Enable(c);
    } else if (!c.m_enabled && c.m_live) {
        Disable(c);
    }
}

void World::OnActiveSelfChanged(GameObject& go) {
    const Transform* parent = go.m_transform->Parent();
    // A root has no parent to hold it back, so it is treated as standing under an active one.
    UpdateActive(go, !parent || parent->GetGameObject().m_activeInHierarchy);
}

void World::OnParentChanged(GameObject& go, Transform* oldParent) {
    const Transform* parent = go.m_transform->Parent();
    // Keeps m_roots to the objects without a parent. A move from one parent to another leaves the
    // list alone, and an object that loses its parent joins at the end.
    if (!oldParent && parent) {
        m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), &go), m_roots.end());
    } else if (oldParent && !parent) {
        m_roots.push_back(&go);
    }
    // For an object still being copied, CloneAll settles the active state itself once the fields
    // are in place.
    if (go.m_stage != ObjectStage::Building) {
        UpdateActive(go, !parent || parent->GetGameObject().m_activeInHierarchy);
    }
}

// Recomputes one object's active state, runs the callbacks the change calls for and passes the
// result down. If a parent goes inactive, a child with its own switch on becomes true && false, so
// its components are disabled. A child whose own switch is off was inactive already, so nothing
// changes and its subtree is not visited.
void World::UpdateActive(GameObject& go, bool parentActive) {
    const bool active = go.m_activeSelf && parentActive;
    const bool changed = active != go.m_activeInHierarchy;
    // Stored before any callback, because AwakeAndEnable and calls nested in the callbacks read
    // it.
    go.m_activeInHierarchy = active;
    const bool building = go.m_stage == ObjectStage::Building;
    if (changed && !building && !m_clearing) {
        if (active) {
            // Stops as soon as a callback deactivates the object; the nested UpdateActive has by
            // then disabled whatever was live.
            for (size_t i = 0; i < go.m_components.size() && go.m_activeInHierarchy; ++i) {
                Component& c = *go.m_components[i];
                if (&c != go.m_transform) {
                    AwakeAndEnable(c);
                }
            }
        } else {
            for (size_t i = 0; i < go.m_components.size(); ++i) {
                Component& c = *go.m_components[i];
                if (c.m_live) {
                    Disable(c);
                }
                // Outside the m_live test on purpose: Disable does not stop routines, so a
                // component that was switched off earlier may still have some, and none may go on
                // in an inactive object.
                m_scheduler.StopAll(&c);
            }
        }
    }
    // A callback above may have changed this object's state again; children follow what is
    // true now.
    if (changed || building) {
        // Building objects pass the state on even when their own did not change, since their
        // children's flags have not been settled yet. The list is copied because callbacks may
        // alter it.
        const std::vector<Transform*> children = go.m_transform->m_children;
        for (Transform* child : children) {
            UpdateActive(child->GetGameObject(), go.m_activeInHierarchy);
        }
    }
}

// =================================================================================================
// [SECTION] frame steps

void World::RunStarts() {
    // Start may enable further components, and their Start belongs to the same pass, so this
    // repeats until the queue stays empty. The swap lets Enable append to a fresh queue while the
    // batch is walked.
    while (!m_startQueue.empty()) {
        std::vector<Component*> batch;
        batch.swap(m_startQueue);
        for (Component* c : batch) {
            if (c->m_stage != ComponentStage::StartQueued) {
                continue;
            }
            // Switched off since it was queued: it queues again when switched on.
            c->m_stage = c->m_live ? ComponentStage::Started : ComponentStage::Awoken;
            // The stage is already Started here, so a Start that switches its own component off
            // and on does not queue another one.
            if (c->m_live) {
                Call(*c, [c] { c->Start(); });
            }
        }
    }
}

void World::RunFixedUpdate() {
    m_fixedUpdate.ForEach([this](Component* c) {
        // Enable puts a component in the step lists before its Start has run. This test holds the
        // step back until RunStarts has moved it to Started; the other steps below do the same.
        if (c->m_stage == ComponentStage::Started) {
            Call(*c, [c] { c->FixedUpdate(); });
        }
    });
}

void World::RunUpdate() {
    m_update.ForEach([this](Component* c) {
        if (c->m_stage == ComponentStage::Started) {
            Call(*c, [c] { c->Update(); });
        }
    });
}

void World::RunLateUpdate() {
    m_lateUpdate.ForEach([this](Component* c) {
        if (c->m_stage == ComponentStage::Started) {
            Call(*c, [c] { c->LateUpdate(); });
        }
    });
}

void World::RunOnGUI() {
    m_onGUI.ForEach([this](Component* c) {
        if (c->m_stage == ComponentStage::Started) {
            Call(*c, [c] { c->OnGUI(); });
        }
    });
}

// =================================================================================================
// [SECTION] destruction

void World::Destroy(Object* object, double delaySeconds) {
    // Only records the request. The object stays usable until ProcessDestroys reaches it, so even
    // the object's own step may go on after asking for its destruction.
    if (!object || !OnMainThread("Destroy")) {
        return;
    }
    if (auto* t = dynamic_cast<Transform*>(object)) {
        Log::Error(Format("Destroying the transform of '{0}' is not permitted; destroy the object "
                          "instead",
                          t->Name()),
                   t);
        return;
    }
    // The delay counts in game time: 2 seconds asked for at time 10 falls due at 12. Zero or a
    // negative delay goes straight to the queue. A handle is kept, so an object destroyed earlier
    // by other means just drops out of the list.
    if (delaySeconds > 0.0) {
        m_delayed.push_back({Ref<Object>(object), m_time.gameTime + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // A repeated request for a pending object adds nothing to the queue. Components are not
        // filtered here; a second entry for one finds its handle empty in ProcessDestroys.
        if (go->IsDestroyPending()) {
            return;
        }
        // An object being set up stays in that stage until its copy is whole; the queue still
        // tears it down at the end of the frame.
        if (go->m_stage != ObjectStage::Building) {
            go->m_stage = ObjectStage::DestroyPending;
        }
    }
    m_destroyQueue.push_back(Ref<Object>(object));
}

void World::ProcessDestroys() {
    // Requests that are due go through Destroy into the queue handled below, in the same call.
    // Passing no delay matters: Destroy then does not append to m_delayed, which is being walked.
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
        // Empty when the object already went, for example with the subtree of an earlier entry.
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
        // Packs out the nulls that Forget leaves. A bucket of 20 is packed with 9 live members (18
        // < 20) but not with 10.
        if (b.size() > 16 && m_bucketLive[id] * 2 < b.size()) {
            b.erase(std::remove(b.begin(), b.end(), nullptr), b.end());
        }
    }
}

// Lists a parent before its children; DestroyNow relies on this when it frees the list from the
// back.
void World::CollectSubtree(GameObject& go, std::vector<GameObject*>& out) const {
    out.push_back(&go);
    for (Transform* child : go.m_transform->m_children) {
        CollectSubtree(child->GetGameObject(), out);
    }
}

// Takes a component out of the world's books but does not free it. Its slot in the bucket becomes
// null instead of being erased, so the positions of the others hold; ProcessDestroys packs the
// bucket later.
void World::Forget(Component& c) {
    m_scheduler.StopAll(&c);
    const size_t id = static_cast<size_t>(c.Type().Id());
    // Every component in the world was attached, which made its bucket.
    ENGINE_ASSERT(id < m_buckets.size(),
                  Format("{0} on '{1}' is torn down but was never attached to the world",
                         c.Type().Name(), c.Name()));
    if (id < m_buckets.size()) {
        auto& bucket = m_buckets[id];
        auto it = std::find(bucket.begin(), bucket.end(), &c);
        ENGINE_ASSERT(it != bucket.end(),
                      Format("{0} on '{1}' is torn down but is missing from the world's list of "
                             "its type",
                             c.Type().Name(), c.Name()));
        if (it != bucket.end()) {
            *it = nullptr;
            --m_bucketLive[id];
        }
    }
    --m_componentCount;
}

void World::MarkDestroyed(Component& c) {
    // The stage still tells here whether a Start is queued, so the queue is cleaned before the
    // stage changes. Destroyed is then set ahead of OnDestroy, so a nested call can neither wake
    // the component nor tear it down again.
    if (c.m_stage == ComponentStage::StartQueued) {
        m_startQueue.erase(std::remove(m_startQueue.begin(), m_startQueue.end(), &c),
                           m_startQueue.end());
    }
    const bool awoken = c.m_stage != ComponentStage::Attached;
    c.m_stage = ComponentStage::Destroyed;
    // The transform has no teardown of its own; a component never woken gets none either.
    if (awoken && &c != c.m_gameObject->m_transform) {
        Call(c, [&c] { c.OnDestroy(); });
    }
}

// Tears down a whole subtree at once: disable every live component, run OnDestroy, drop the
// components from the world's books, unlink the root, then free. The callbacks all come before the
// first object is freed, so a callback can still reach the other objects of the subtree.
void World::DestroyNow(GameObject& root) {
    if (root.m_world != this) {
        return;
    }
    const bool whole = root.m_stage != ObjectStage::Building;
    ENGINE_ASSERT(whole, Format("'{0}' is being set up by a copy; destroy it with Destroy, which "
                                "waits for the end of the frame",
                                root.m_name));
    if (!whole) {
        return;
    }
    root.m_stage = ObjectStage::TearingDown;
    std::vector<GameObject*> subtree;
    // Callbacks may attach new children or components to the dying subtree; repeat until a
    // walk finds nothing left to tear down.
    for (bool again = true; again;) {
        again = false;
        subtree.clear();
        CollectSubtree(root, subtree);
        for (GameObject* go : subtree) {
            // Set again on every walk, so that newly attached children are marked too; StepsRunFor
            // then refuses to wake components added to a dying object.
            go->m_stage = ObjectStage::TearingDown;
            for (size_t i = 0; i < go->m_components.size(); ++i) {
                Component& c = *go->m_components[i];
                if (c.m_live) {
                    Disable(c);
                    again = true;
                }
            }
        }
        for (GameObject* go : subtree) {
            for (size_t i = 0; i < go->m_components.size(); ++i) {
                Component& c = *go->m_components[i];
                if (c.m_stage != ComponentStage::Destroyed) {
                    MarkDestroyed(c);
                    again = true;
                }
            }
        }
    }
    // The last walk found nothing to do, so `subtree` now lists everything that has to be freed.
    for (GameObject* go : subtree) {
        for (auto& c : go->m_components) {
            Forget(*c);
        }
    }
    if (Transform* parent = root.m_transform->m_parent) {
        // The counts of the parents include the observers in this subtree, so they come off while
        // the link upward still exists: with 3 observers here, each transform from the parent up
        // loses 3.
        parent->CountObserversAbove(-root.m_transform->m_observedBelow);
        RemoveChild(*parent, *root.m_transform, parent->m_children);
        root.m_transform->m_parent = nullptr;
    } else {
        m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), &root), m_roots.end());
    }
    // Children before parents, so no object outlives the one it points up to.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* go = *it;
        // Links are cut before the object is freed, so its transform holds no pointer to children
        // already gone.
        go->m_transform->m_children.clear();
        go->m_transform->m_parent = nullptr;
        const size_t index = go->m_worldIndex;
        --m_objectCount;
        ++m_objectHoles;
        // Frees the object but leaves its slot as a null hole, so the m_worldIndex of the others
        // stays right. Loops over m_objects therefore have to test for null.
        m_objects[index].reset();
    }
}

void World::DestroyNow(Component& c) {
    // The transform lives and dies with its object, so it is not taken out alone.
    if (&c == c.m_gameObject->m_transform || c.m_gameObject->m_world != this) {
        return;
    }
    const bool whole = c.m_gameObject->m_stage != ObjectStage::Building;
    ENGINE_ASSERT(whole, Format("'{0}' is being set up by a copy; destroy its {1} with Destroy, "
                                "which waits for the end of the frame",
                                c.Name(), c.Type().Name()));
    if (!whole) {
        return;
    }
    if (c.m_live) {
        Disable(c);
    }
    if (c.m_stage != ComponentStage::Destroyed) {
        MarkDestroyed(c);
    }
    // Must come before the erase below, which frees the component; `c` may not be used after that.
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
    // Handles, not pointers: a teardown callback may hang another root under a dying object,
    // which then goes with it, or under a surviving one, which then keeps it.
    const std::vector<Ref<GameObject>> roots(m_roots.begin(), m_roots.end());
    for (const Ref<GameObject>& handle : roots) {
        GameObject* root = handle.Get();
        // Each condition is read at the last moment, since the callbacks of an earlier root may
        // have changed it. A root that now has a parent is left to that parent's fate.
        if (root && !root->m_survivesSceneChange && root->m_world == this &&
            root->m_stage != ObjectStage::TearingDown && !root->m_transform->m_parent) {
            DestroyNow(*root);
        }
    }
    // Destroy requests still waiting, including those made by the teardown callbacks, are dealt
    // with now instead of at the end of the frame.
    ProcessDestroys();
}

void World::ClearAll() {
    // While this is set, newly attached components are not woken and changes of active state call
    // nothing. Objects marked to survive a scene change go as well.
    m_clearing = true;
    // The front is read anew each time, because DestroyNow and the callbacks it runs change
    // m_roots.
    while (!m_roots.empty()) {
        DestroyNow(*m_roots.front());
    }
    m_destroyQueue.clear();
    m_delayed.clear();
    m_clearing = false;
}

// =================================================================================================
// [SECTION] lookups

World::QueryCache& World::Query(int index, std::function<bool(const Component&)> matches) const {
    const size_t i = static_cast<size_t>(index);
    if (m_queries.size() <= i) {
        m_queries.resize(i + 1);
    }
    // Built on the first call for an index and reused afterwards. `matches` is kept only then, so
    // one index must always come with the same test. The cache sits behind a pointer, so the
    // returned reference survives growth of the table.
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

// Settles whether a query covers one bucket: -1 is undecided, 0 no, 1 yes. A bucket without a live
// member stays at -1 until OnComponentAttached asks again.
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
                // Keeps the bucket numbers ascending: adding 4 to 2 and 7 gives 2, 4, 7.
                q.buckets.insert(std::upper_bound(q.buckets.begin(), q.buckets.end(), bucket),
                                 bucket);
            }
            return;
        }
    }
}

GameObject* World::Find(std::string_view nameOrPath) const {
    // A path starts at a root: for "Car/Door/Lock" each active root named "Car" is asked for
    // "Door/Lock" until one has it and it is active. A plain name matches an object at any depth.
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
    // Goes through the objects in creation order and returns the first match. Copies still being
    // set up are passed over, but an object waiting to be destroyed is still found.
    for (const auto& go : m_objects) {
        if (go && go->m_stage != ObjectStage::Building && go->m_activeInHierarchy &&
            go->m_name == nameOrPath) {
            return go.get();
        }
    }
    return nullptr;
}

// Unlike the lookups by name and tag, this does not require the object to be active.
Component* World::FindFirst(const ComponentType& type) const {
    for (const auto& go : m_objects) {
        if (go && go->m_stage != ObjectStage::Building) {
            if (Component* c = go->GetComponentOfType(type)) {
                return c;
            }
        }
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& go : m_objects) {
        if (go && go->m_stage != ObjectStage::Building && go->m_activeInHierarchy &&
            go->m_tag == tag) {
            return go.get();
        }
    }
    return nullptr;
}

// The result is a snapshot of plain pointers in creation order. Do not keep it past the next
// ProcessDestroys, which may free the objects.
std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : m_objects) {
        if (go && go->m_stage != ObjectStage::Building && go->m_activeInHierarchy &&
            go->m_tag == tag) {
            out.push_back(go.get());
        }
    }
    return out;
}

}  // namespace engine
