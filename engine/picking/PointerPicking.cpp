/*
 * Turns the mouse or one finger into mouse callbacks on scene components. Once a frame
 * OnFrameStart takes a snapshot of the pointer, picks the object under it, and sends exit, enter,
 * down or drag, and up, in that order. The hovered object, the pressed object and the followed
 * finger are kept between frames, so the callbacks of one frame depend on what the last one left
 * there.
 */
#include "engine/picking/PointerPicking.h"

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

PointerPicking* g_current = nullptr;

bool Ended(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

PointerPicking::PointerPicking() {
    g_current = this;
}

PointerPicking::~PointerPicking() {
    // A newer instance may have taken the slot, and destroying an older one must leave the newer
    // one registered.
    if (g_current == this) {
        g_current = nullptr;
    }
}

PointerPicking* PointerPicking::Current() {
    return g_current;
}

PointerPicking::PointerState PointerPicking::ReadPointer() {
    PointerState p;
    DeviceInput* in = DeviceInput::Current();
    if (!in) {
        return p;
    }
    const std::vector<Touch>& touches = in->Touches();
    // If the followed finger has vanished from the list, present stays false and up stays true, so
    // the press still ends although nothing is hit.
    if (m_finger) {
        p.pointerId = *m_finger;
        p.held = true;
        p.up = true;  // unless the finger is still there
        for (const Touch& t : touches) {
            if (t.fingerId == *m_finger) {
                p.present = true;
                p.position = t.position;
                p.up = Ended(t.phase);
                break;
            }
        }
        return p;
    }
    // While any touch is listed the mouse is not read. A finger left on the screen after the
    // followed one lifts does not take over, since only a Began phase is accepted.
    if (!touches.empty()) {
        // A finger only points while it is down; a new one takes the pointer at its press.
        for (const Touch& t : touches) {
            if (t.phase == TouchPhase::Began) {
                p.present = true;
                p.pointerId = t.fingerId;
                p.position = t.position;
                p.down = p.held = true;
                p.up = Ended(t.phase);
                break;
            }
        }
        return p;
    }
    const Vector3 m = in->MousePosition();
    // Until the mouse reports anything it is nowhere (not at the corner it starts at).
    m_mouseSeen = m_mouseSeen || m.x != 0.0f || m.y != 0.0f || in->GetMouseButtonDown(0);
    Runtime* rt = Runtime::TryCurrent();
    const bool locked = rt && rt->App().lockState == CursorLockMode::Locked;
    // A locked cursor clears only present. The button states below are still read, so an object
    // pressed before the lock still gets its drag and release.
    p.present = in->MousePresent() && m_mouseSeen && !locked;
    p.pointerId = PointerEventData::kMouseId;
    p.position = {m.x, m.y};
    p.down = in->GetMouseButtonDown(0);
    p.held = in->GetMouseButton(0);
    p.up = in->GetMouseButtonUp(0);
    return p;
}

GameObject* PointerPicking::Pick(const PointerState& pointer) {
    if (!pointer.present) {
        return nullptr;
    }
    if (interfaceBlocks) {
        const UiSystem* ui = UiSystem::Current();
        if (ui && ui->IsPointerOverInterface(pointer.pointerId)) {
            return nullptr;
        }
    }
    const Camera* camera = Camera::Main();
    if (!camera) {
        return nullptr;
    }
    // Counted before the cast, so rays that hit nothing are included.
    ++m_raycasts;
    const Ray ray = camera->ScreenPointToRay({pointer.position.x, pointer.position.y, 0.0f});
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, camera->farClipPlane,
                          camera->cullingMask & Physics::kDefaultRaycastLayers)) {
        return nullptr;
    }
    Collider* collider = hit.collider.Get();
    return collider ? &collider->GetGameObject() : nullptr;
}

void PointerPicking::Send(GameObject* target, void (Component::*step)()) {
    if (!target || !target->ActiveInHierarchy() || target->IsDestroyPending()) {
        return;
    }
    // A step may add or destroy components; the handles read empty once one is gone.
    std::vector<Ref<Component>> components;
    for (const auto& c : target->Components()) {
        components.emplace_back(c.get());
    }
    for (const Ref<Component>& c : components) {
        // Looked up again just before each call, since an earlier component's step may have
        // destroyed or disabled this one.
        if (Component* live = c.Get(); live && live->IsActiveAndEnabled()) {
            (live->*step)();
        }
    }
}

void PointerPicking::OnFrameStart() {
    const PointerState pointer = ReadPointer();
    GameObject* hit = Pick(pointer);

    if (hit != m_hover.Get()) {
        GameObject* old = m_hover.Get();
        // Stored before the callbacks run, so Hovered() already gives the new object inside
        // OnMouseExit.
        m_hover.Reset(hit);
        Send(old, &Component::OnMouseExit);
        Send(hit, &Component::OnMouseEnter);
    }
    if (pointer.down) {
        // A press over nothing stores null, so its later drag and release reach no object.
        m_press.Reset(hit);
        if (pointer.pointerId != PointerEventData::kMouseId) {
            m_finger = pointer.pointerId;
        }
        Send(hit, &Component::OnMouseDown);
    } else if (pointer.held && !pointer.up) {
        Send(m_press.Get(), &Component::OnMouseDrag);
    }
    // Not an else: a click pressed and released within one frame gets OnMouseDown and OnMouseUp in
    // the same pass, with no drag.
    if (pointer.up) {
        GameObject* pressed = m_press.Get();
        // Cleared before the callback, so Pressed() is already null inside OnMouseUp; the local
        // keeps the target.
        m_press.Reset(nullptr);
        m_finger.reset();
        Send(pressed, &Component::OnMouseUp);
        if (pointer.pointerId != PointerEventData::kMouseId) {
            // A lifted finger points nowhere.
            if (GameObject* old = m_hover.Get()) {
                m_hover.Reset(nullptr);
                Send(old, &Component::OnMouseExit);
            }
        }
    }
}

}  // namespace engine
