/*
 * Gives a component access to its game object and passes its state changes on: enabling goes to
 * the world, coroutines to the scheduler. Most calls go through m_gameObject without a null check,
 * so the component must be attached before they are used.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return m_gameObject->GetTransform();
}

const std::string& Component::Name() const {
    return m_gameObject->Name();
}

bool Component::CompareTag(std::string_view tag) const {
    return m_gameObject->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) {
        return;
    }
    // Stored before the world is told, so that code run by the notification already sees the new
    // value. Without a world only the flag changes.
    m_enabled = enabled;
    if (World* world = m_gameObject->GetWorld()) {
        world->OnEnabledChanged(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_gameObject->ActiveInHierarchy();
}

// A refusal returns an empty handle, and the routine is destroyed without being handed to the
// scheduler.
RoutineHandle Component::StartCoroutine(Routine routine) {
    if (World* world = m_gameObject->GetWorld(); world && !world->OnMainThread("StartCoroutine")) {
        return {};
    }
    if (!m_gameObject->IsInWorld() || m_stage == ComponentStage::Destroyed) {
        Log::Error(Format("Coroutine couldn't be started because '{0}' is not in the running scene",
                          Name()),
                   this);
        return {};
    }
    // A routine runs to its first wait at once, which would see a half-made copy.
    if (m_gameObject->Stage() == ObjectStage::Building) {
        Log::Error(Format("Coroutine couldn't be started because '{0}' is being set up; start it "
                          "from Awake or a later step",
                          Name()),
                   this);
        return {};
    }
    if (!m_gameObject->ActiveInHierarchy()) {
        Log::Error(
            Format("Coroutine couldn't be started because the game object '{0}' is inactive!",
                   Name()),
            this);
        return {};
    }
    return Runtime::Current().Scheduler().Start(std::move(routine), this);
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    // An empty handle, or one whose routine belongs to another component, is ignored.
    if (RoutineControl* c = handle.Control(); c && c->owner == this) {
        c->scheduler->Stop(c);
    }
}

void Component::StopAllCoroutines() {
    // A null list head means there are no routines and so no scheduler to reach through it.
    if (m_routines) {
        m_routines->scheduler->StopAll(this);
    }
}

}  // namespace engine
