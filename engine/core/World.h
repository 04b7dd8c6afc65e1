#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PhaseList.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class RoutineScheduler;
class ProjectSettings;
struct TimeState;

namespace detail {
int NextQueryTypeIndex();
template <typename T>
int QueryTypeIndex() {
    static const int index = NextQueryTypeIndex();
    return index;
}
}  // namespace detail

// The live objects of the running game: the loaded scene plus the objects that survive scene
// changes. Runs the lifecycle steps and owns every object it holds.
//
// Lifecycle stages
// ----------------
// An object moves Stored | Building -> Live -> DestroyPending -> TearingDown (ObjectStage in
// GameObject.h); a component moves Attached -> Awoken -> StartQueued -> Started -> Destroyed
// (ComponentStage in Component.h), leaving the start queue again if it is switched off before
// its first frame. Apart from the stage, a component has its own switch (Enabled) and is "live"
// while OnEnable has run and OnDisable has not; only live, started components get frame steps.
//
//   Building     Clone copies the objects, then sets every field (setters run here). No
//                lifecycle step runs. The components of the copy are attached to the world
//                before the fields are set.
//   Live         Awake runs when a component is attached to an active object, or when its object
//                first becomes active in the hierarchy; OnEnable follows while it is enabled.
//                Start runs once, in the start pass before the next physics step or per-frame
//                step, so never during the step that made the component.
//   DestroyPending  Destroy was asked for; the object still works and reads as itself until the
//                end of the frame.
//   TearingDown  OnDisable for every live component of the subtree, then OnDestroy for every
//                one that was awoken; then the objects are freed, children first.
//
// What a callback may do
// ----------------------
//   create       Always. An object made during Awake, OnEnable, Start, a frame step or a
//                teardown wakes at once. One made from a teardown while the scene is replaced
//                lives on in the next scene; one made while the world is cleared for good
//                (ClearAll) is cleared with it, without Awake.
//   destroy      Destroy always (it takes effect at the end of the frame). DestroyNow is the
//                runtime's own; it is refused for an object being set up.
//   activate     SetActive and SetEnabled always; from a setter they are only recorded, and the
//                copy's Awake and OnEnable follow them.
//   reparent     From Awake and any later step: the object's components then follow the new
//                parent's activity (an inactive parent switches them off, a later activation
//                wakes them). Refused from a setter while the object is being set up.
//   enable       OnEnable may switch itself or others off again; OnDisable runs for it at once.
//   start        Start may create, destroy, reparent and start routines; components it wakes
//                start later in the same start pass.
//   a frame step Anything above; components woken during the step start in the next start
//                pass (before the next physics step or per-frame step).
//   teardown     OnDisable and OnDestroy may destroy more (torn down in the same pass) and
//                add components or children to the dying subtree (torn down with it, without
//                Awake). A routine started from OnDisable dies with the object; from OnDestroy
//                it is refused.
//   copy         Clone of an object being set up is refused: its fields are not all there yet.
//   routines     Refused on an inactive object, on one being set up, on a torn-down one, and
//                from another thread.
//
// Every operation here belongs to the main thread; other threads post their work with
// Runtime::MainThread().Post. Refused misuse goes through the assertion hook (a programmer's
// mistake with no safe answer) or an error line (the call is ignored), each saying what to do
// instead.
class World {
public:
    World(const TimeState& time, RoutineScheduler& scheduler, const ProjectSettings& settings);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);

    // Copies `original` (a template's object or a live one) with its subtree. References
    // between objects of the copied subtree are redirected to the copies. Awake and OnEnable
    // run for the copy before this returns, unless `deferActivation` is set, in which case the
    // caller runs Activate() once it has finished placing the copy. Refused (null) for an
    // original that is itself being set up.
    GameObject* Clone(const GameObject& original, Transform* parent, bool deferActivation = false);
    // Copies several roots at once, so references between them lead to the copies too.
    std::vector<GameObject*> CloneAll(const std::vector<const GameObject*>& originals,
                                      Transform* parent, bool deferActivation = false);
    void Activate(GameObject& root);

    // Takes effect at the end of the frame (or after `delaySeconds` of game time).
    void Destroy(Object* object, double delaySeconds = 0.0);
    // Runs the teardown now. For the runtime's own use; game code uses Destroy. Refused for an
    // object being set up by Clone.
    void DestroyNow(GameObject& go);
    void DestroyNow(Component& c);

    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // First active object with this name; a path ("Canvas/Pause") is followed from a root.
    GameObject* Find(std::string_view nameOrPath) const;
    // The first live component of this type (or a subtype), active or not, in creation order.
    Component* FindFirst(const ComponentType& type) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;

    const std::vector<GameObject*>& Roots() const { return m_roots; }
    std::vector<GameObject*>& MutableRoots() { return m_roots; }
    size_t ObjectCount() const { return m_objectCount; }
    size_t ComponentCount() const { return m_componentCount; }

    // Frame steps.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunOnGUI();
    void ProcessDestroys();
    // Tears down every root that does not survive scene changes.
    void ClearForSceneChange();
    void ClearAll();

    // Notifications from objects and components.
    void OnParentChanged(GameObject& go, Transform* oldParent);
    void OnActiveSelfChanged(GameObject& go);
    void OnEnabledChanged(Component& c);
    void OnComponentAttached(Component& c);

    const ProjectSettings& Settings() const { return m_settings; }
    // Whether the caller is on the thread that made the world; a call from elsewhere is
    // reported through the assertion hook, naming `operation`, and the caller refuses it.
    bool OnMainThread(const char* operation) const;

private:
    struct QueryCache {
        std::function<bool(const Component&)> matches;
        std::vector<int8_t> state;  // per bucket: -1 not yet known, 0 no, 1 yes
        std::vector<int> buckets;   // bucket ids that match, ascending
    };

    void Adopt(std::unique_ptr<GameObject> go, Transform* parent);
    // Whether Awake and OnEnable may run for components of `go` now: it is in the world and
    // whole, active in the hierarchy, and the world is not being cleared.
    bool StepsRunFor(const GameObject& go) const;
    // Moves `c` to Destroyed, leaving the start queue, with OnDestroy if it was awoken.
    void MarkDestroyed(Component& c);
    void UpdateActive(GameObject& go, bool parentActive);
    void AwakeAndEnable(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void Forget(Component& c);
    void CollectSubtree(GameObject& go, std::vector<GameObject*>& out) const;
    void ActivateRecursive(GameObject& go);
    QueryCache& Query(int index, std::function<bool(const Component&)> matches) const;
    void ResolveBucket(QueryCache& q, int bucket) const;

    template <typename F>
    void Call(Component& c, F&& f);

    const TimeState& m_time;
    RoutineScheduler& m_scheduler;
    const ProjectSettings& m_settings;
    std::thread::id m_mainThread;

    std::vector<std::unique_ptr<GameObject>> m_objects;  // creation order, with holes
    size_t m_objectHoles = 0;
    size_t m_objectCount = 0;
    size_t m_componentCount = 0;
    std::vector<GameObject*> m_roots;
    uint64_t m_nextSequence = 1;

    PhaseList m_update;
    PhaseList m_fixedUpdate;
    PhaseList m_lateUpdate;
    PhaseList m_onGUI;
    std::vector<Component*> m_startQueue;

    // Components by exact type, in creation order, with holes after destroys.
    std::vector<std::vector<Component*>> m_buckets;
    std::vector<size_t> m_bucketLive;
    mutable std::vector<std::unique_ptr<QueryCache>> m_queries;

    struct Delayed {
        Ref<Object> object;
        double dueTime;
    };
    std::vector<Ref<Object>> m_destroyQueue;
    std::vector<Delayed> m_delayed;
    bool m_clearing = false;  // ClearAll is running: nothing new wakes
};

template <typename T>
T* World::FindObjectOfType(bool includeInactive) const {
    const QueryCache& q = Query(detail::QueryTypeIndex<T>(), [](const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    });
    Component* best = nullptr;
    for (int b : q.buckets) {
        for (Component* c : m_buckets[static_cast<size_t>(b)]) {
            if (!c) {
                continue;
            }
            if (best && c->m_sequence > best->m_sequence) {
                break;
            }
            if (includeInactive || c->GetGameObject().ActiveInHierarchy()) {
                best = c;
                break;
            }
        }
    }
    return best ? dynamic_cast<T*>(best) : nullptr;
}

template <typename T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    const QueryCache& q = Query(detail::QueryTypeIndex<T>(), [](const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    });
    std::vector<Component*> found;
    for (int b : q.buckets) {
        for (Component* c : m_buckets[static_cast<size_t>(b)]) {
            if (c && (includeInactive || c->GetGameObject().ActiveInHierarchy())) {
                found.push_back(c);
            }
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Component* a, const Component* b) { return a->m_sequence < b->m_sequence; });
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) {
        out.push_back(dynamic_cast<T*>(c));
    }
    return out;
}

}  // namespace engine
