#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class ComponentType;
class World;
// Physics types; the physics module defines them and calls the callbacks below.
class Collider;
struct Collision;
struct ControllerColliderHit;

// Where a component is in its life. It moves down this list and never back, except that a
// component switched off before its first frame leaves the start queue (StartQueued -> Awoken)
// and joins it again when switched on. What a callback may do in each stage: World.h.
enum class ComponentStage : uint8_t {
    Attached,     // on an object; Awake has not run (inactive, being set up, or in a template)
    Awoken,       // Awake has run; not waiting to start (switched off, or its object inactive)
    StartQueued,  // enabled and active, Start waits for the next frame
    Started,      // Start has run; the frame steps reach it whenever it is enabled and active
    Destroyed,    // teardown has run; the component is freed at the end of the pass
};

// A behaviour attached to a game object. The runtime calls the lifecycle steps below; a type
// pays per frame only for the steps it overrides (Update, FixedUpdate, LateUpdate, OnGUI).
//
// Order for one component: Awake when created on an active object (or when its object first
// becomes active), OnEnable whenever it becomes enabled and active, Start once before its
// first Update or FixedUpdate, then the per-frame steps, OnDisable, and OnDestroy at teardown.
class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *m_gameObject; }
    Transform& GetTransform() const;
    const std::string& Name() const override;
    const ComponentType& Type() const { return *m_type; }

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsStarted() const { return m_stage == ComponentStage::Started; }
    ComponentStage Stage() const { return m_stage; }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    bool CompareTag(std::string_view tag) const;

    // Runs `routine` to its first wait and keeps it until it ends, is stopped, or this
    // component's object is destroyed or deactivated. Refused (empty handle, error logged)
    // on an inactive object.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Lifecycle steps.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics callbacks.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}
    // Animation callbacks: root motion of the object's animator, and after its IK pass.
    virtual void OnAnimatorMove() {}
    virtual void OnAnimatorIK(int /*layerIndex*/) {}
    // Immediate-mode overlay drawing, once per rendered frame.
    virtual void OnGUI() {}
    // Pointer over the object's collider: pressed, dragged (each frame), released, entered, left.
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseExit() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;

    GameObject* m_gameObject = nullptr;
    const ComponentType* m_type = nullptr;
    RoutineControl* m_routines = nullptr;  // head of this component's routines
    uint64_t m_sequence = 0;               // creation order in the world
    ComponentStage m_stage = ComponentStage::Attached;
    bool m_enabled = true;  // the component's own switch, as content and code set it
    // OnEnable has run and OnDisable has not: the world steps it. Differs from "enabled and
    // active" only while a change of either is being carried out.
    bool m_live = false;
};

}  // namespace engine
