/*
 * Turns the mouse and touches into pointer events once per frame and rebuilds changed graphics
 * before drawing. For each pointer, OnFrameStart updates its PointerEventData and passes it to
 * Handle, which finds the object under it and then runs hover, press, drag and release in that
 * order. Events reach components through FindPointerHandler, which picks the object, and
 * SendPointerEvent, which calls its handlers. Objects are kept between steps as Ref and looked up
 * again before use, because a handler may destroy them.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Holds the system constructed last; the destructor clears it only if it still points at the one
// being destroyed, so an older system going away leaves a newer one in place.
UiSystem* g_current = nullptr;

// Graphics hit at `p` in drawing order (last on top).
void CollectHits(const RectTransform& rt, Vector2 p, std::vector<Graphic*>& hits) {
    // Laid out from the top down on the way, so each rectangle's parent is current.
    Graphic* g = rt.GetGraphic();
    // The result decides only whether this graphic is hit, not whether the walk goes on: a child
    // lying outside its parent's rectangle can still be hit.
    const bool inside = rt.ContainsScreenPointBelowLaidOutParent(p);
    if (inside && g && g->raycastTarget && g->IsActiveAndEnabled()) {
        hits.push_back(g);
    }
    for (const Transform* child : rt.GetTransform().Children()) {
        const GameObject& go = child->GetGameObject();
        // An inactive child is skipped together with everything below it.
        if (!go.ActiveSelf()) {
            continue;
        }
        // A child without a RectTransform ends the walk on that branch, so graphics beneath it are
        // not found.
        if (const RectTransform* c = go.GetComponent<RectTransform>()) {
            CollectHits(*c, p, hits);
        }
    }
}

bool Alive(GameObject* go) {
    return go && go->ActiveInHierarchy() && !go->IsDestroyPending();
}

}  // namespace

// The search begins with `start` itself, and a null `start` gives null. Whether the object found
// is active in the hierarchy is left to SendPointerEvent.
GameObject* FindPointerHandler(GameObject* start, PointerEventKind kind) {
    for (GameObject* go = start; go;) {
        for (const auto& c : go->Components()) {
            if (auto* h = dynamic_cast<PointerHandler*>(c.get());
                h && c->IsActiveAndEnabled() && h->HandlesPointer(kind)) {
                return go;
            }
        }
        const Transform* parent = go->GetTransform().Parent();
        go = parent ? &parent->GetGameObject() : nullptr;
    }
    return nullptr;
}

bool SendPointerEvent(GameObject* target, PointerEventKind kind, PointerEventData& data) {
    if (!Alive(target)) {
        return false;
    }
    // The handlers are gathered before the first call, so the walk over the component list is
    // finished by the time a handler can change that list.
    std::vector<Component*> handlers;
    for (const auto& c : target->Components()) {
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->HandlesPointer(kind)) {
            handlers.push_back(c.get());
        }
    }
    bool any = false;
    for (Component* c : handlers) {
        // An earlier handler may have switched this one off.
        if (c->IsActiveAndEnabled()) {
            dynamic_cast<PointerHandler*>(c)->OnPointerEvent(kind, data);
            any = true;
        }
    }
    return any;
}

UiSystem::UiSystem() {
    g_current = this;
}

UiSystem::~UiSystem() {
    if (g_current == this) {
        g_current = nullptr;
    }
}

UiSystem* UiSystem::Current() {
    return g_current;
}

std::vector<Graphic*> UiSystem::RaycastAll(Vector2 screen) const {
    ++m_raycasts;
    std::vector<Graphic*> out;
    const std::vector<Canvas*> canvases = Canvas::Active();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        std::vector<Graphic*> hits;
        (*it)->Rect().EnsureLayout();
        CollectHits((*it)->Rect(), screen, hits);
        // Hits come in drawing order, so they are appended backwards. With canvases A below B, the
        // result holds B's last drawn graphic first and A's first drawn one last.
        out.insert(out.end(), hits.rbegin(), hits.rend());
    }
    return out;
}

Graphic* UiSystem::Raycast(Vector2 screen) const {
    ++m_raycasts;
    const std::vector<Canvas*> canvases = Canvas::Active();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        std::vector<Graphic*> hits;
        (*it)->Rect().EnsureLayout();
        CollectHits((*it)->Rect(), screen, hits);
        // Lower canvases are not tested once a higher one has a hit, and within that canvas the
        // last hit is the one drawn on top.
        if (!hits.empty()) {
            return hits.back();
        }
    }
    return nullptr;
}

const PointerEventData* UiSystem::FindPointer(int id) const {
    if (id == PointerEventData::kMouseId) {
        return m_mouseActive ? &m_mouse : nullptr;
    }
    auto it = m_touches.find(id);
    return it != m_touches.end() ? &it->second : nullptr;
}

bool UiSystem::IsPointerOverInterface(int id) const {
    const PointerEventData* p = FindPointer(id);
    return p && p->pointerEnter.Get() != nullptr;
}

GameObject* UiSystem::HitObject(PointerEventData& p, bool retest) {
    Ref<GameObject>& last = m_lastHit[p.pointerId];
    // Without a retest the previous hit is reused, which is what spares a resting pointer its hit
    // test. The Ref yields null if that object has been destroyed since.
    if (retest) {
        Graphic* g = Raycast(p.position);
        last.Reset(g ? &g->GetGameObject() : nullptr);
    }
    return last.Get();
}

void UiSystem::OnFrameStart() {
    Canvas::PinAllToScreen();
    DeviceInput* in = DeviceInput::Current();
    if (!in) {
        return;
    }
    // A pointer that stays still must be tested again when the layout changes, as another graphic
    // may now lie beneath it.
    const bool layoutChanged = RectTransform::Generation() != m_seenGeneration;
    Runtime* rt = Runtime::TryCurrent();
    const bool locked = rt && rt->App().lockState == CursorLockMode::Locked;

    const Vector3 m = in->MousePosition();
    const Vector2 pos{m.x, m.y};
    // Until the mouse reports anything it is nowhere (not at the corner it starts at).
    m_mouseSeen = m_mouseSeen || pos != Vector2{} || in->GetMouseButtonDown(0);
    if (in->MousePresent() && !locked && m_mouseSeen) {
        const bool first = !m_mouseActive;
        m_mouseActive = true;
        m_mouse.pointerId = PointerEventData::kMouseId;
        // The first report has no earlier position to compare with, so its delta is zero rather
        // than a jump from the default position.
        m_mouse.delta = first ? Vector2{} : pos - m_mouse.position;
        const bool moved = first || pos != m_mouse.position;
        m_mouse.position = pos;
        const bool down = in->GetMouseButtonDown(0);
        const bool up = in->GetMouseButtonUp(0);
        if (down && up && m_mouse.pressed) {
            // Released and pressed again within one frame.
            Handle(m_mouse, moved || layoutChanged, false, true, false);
            // The release just handled has already updated the hover, so `moved` is false here;
            // `down` still brings a new hit test for the press.
            Handle(m_mouse, false, true, false, false);
        } else {
            Handle(m_mouse, moved || layoutChanged, down, up, false);
        }
    } else if (m_mouseActive) {
        // The mouse is gone or the cursor locked. A held press is ended as canceled, so its object
        // gets Up, and EndDrag if it was being dragged, but no Click.
        Handle(m_mouse, false, false, m_mouse.pressed, true);
        Leave(m_mouse);
        m_mouseActive = false;
        m_mouse = PointerEventData{};
    }

    std::set<int> seen;
    for (const Touch& t : in->Touches()) {
        seen.insert(t.fingerId);
        // A finger id not yet in the map counts as a press whatever its phase, so a touch first
        // seen in its Ended phase still gets both Down and Up.
        auto [it, isNew] = m_touches.try_emplace(t.fingerId);
        PointerEventData& p = it->second;
        p.pointerId = t.fingerId;
        p.delta = isNew ? Vector2{} : t.position - p.position;
        const bool moved = isNew || p.delta != Vector2{};
        p.position = t.position;
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        Handle(p, moved || layoutChanged, isNew, ended, t.phase == TouchPhase::Canceled);
        if (ended) {
            Leave(p);
            m_touches.erase(it);
            m_lastHit.erase(t.fingerId);
        }
    }
    // Touches that vanished from the device's list without an Ended or Canceled phase are closed
    // here as canceled; otherwise their objects would stay pressed and hovered.
    for (auto it = m_touches.begin(); it != m_touches.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        Handle(it->second, false, false, it->second.pressed, true);
        Leave(it->second);
        m_lastHit.erase(it->first);
        it = m_touches.erase(it);
    }
    m_seenGeneration = RectTransform::Generation();
}

// The order matters when `down` and `up` arrive together: the press must be recorded before the
// release looks for it, so a tap within one frame can still click.
void UiSystem::Handle(PointerEventData& p, bool moved, bool down, bool up, bool canceled) {
    GameObject* hit = HitObject(p, moved || down || up);
    if (moved || down) {
        Hover(p, hit);
    }
    if (down && !p.pressed) {
        Press(p, hit);
    }
    if (p.pressed) {
        Drag(p, moved);
    }
    if (up && p.pressed) {
        Release(p, hit, canceled);
    }
}

void UiSystem::Press(PointerEventData& p, GameObject* hit) {
    p.pressed = true;
    p.pressPosition = p.position;
    p.eligibleForClick = true;
    p.dragging = false;
    p.useDragThreshold = true;
    GameObject* press = FindPointerHandler(hit, PointerEventKind::Down);
    if (press) {
        SendPointerEvent(press, PointerEventKind::Down, p);
    } else {
        // An object that takes clicks but not Down is still remembered as pressed, or Release
        // would have nothing to compare with and could not send the Click.
        press = FindPointerHandler(hit, PointerEventKind::Click);
    }
    p.pointerPress.Reset(press);
    // The drag target is searched for from the hit object, separately from the press target, so
    // the two may differ: a pressed child can have a parent that takes the drag.
    GameObject* drag = FindPointerHandler(hit, PointerEventKind::Drag);
    p.pointerDrag.Reset(drag);
    if (drag) {
        for (const auto& c : drag->Components()) {
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->IsActiveAndEnabled()) {
                // This runs after `useDragThreshold` was set and before Drag reads it, so a
                // handler can clear it to have the drag start at once.
                h->OnInitializePotentialDrag(p);
            }
        }
    }
}

void UiSystem::Drag(PointerEventData& p, bool moved) {
    GameObject* drag = p.pointerDrag.Get();
    if (!drag || !Alive(drag)) {
        return;
    }
    if (!p.dragging) {
        const float th = p.useDragThreshold ? dragThreshold : 0.0f;
        // Squared lengths avoid a root. With a threshold of 10, a move of (6, 8) gives 100 and
        // starts the drag, while (6, 7) gives 85 and does not.
        const bool far = (p.position - p.pressPosition).SqrMagnitude() >= th * th;
        if (!moved || !far || p.delta == Vector2{}) {
            return;
        }
        SendPointerEvent(drag, PointerEventKind::BeginDrag, p);
        p.dragging = true;
    }
    if (moved && p.delta != Vector2{}) {
        // Dragging something other than what was pressed cancels the press.
        GameObject* press = p.pointerPress.Get();
        // Up is sent now and the press forgotten, so Release sends neither a second Up nor a
        // Click. If one object takes both press and drag, the press stands and may still end in a
        // click.
        if (press && press != drag) {
            SendPointerEvent(press, PointerEventKind::Up, p);
            p.eligibleForClick = false;
            p.pointerPress.Reset(nullptr);
        }
        SendPointerEvent(drag, PointerEventKind::Drag, p);
    }
}

void UiSystem::Release(PointerEventData& p, GameObject* hit, bool canceled) {
    GameObject* press = p.pointerPress.Get();
    if (press) {
        SendPointerEvent(press, PointerEventKind::Up, p);
        // The handler is looked up from the object under the pointer now, so pressing one child of
        // a button and releasing over another still clicks the button.
        const GameObject* clickHandler = FindPointerHandler(hit, PointerEventKind::Click);
        if (!canceled && p.eligibleForClick && press == clickHandler) {
            SendPointerEvent(press, PointerEventKind::Click, p);
        }
    }
    if (GameObject* drag = p.pointerDrag.Get(); drag && p.dragging) {
        SendPointerEvent(drag, PointerEventKind::EndDrag, p);
    }
    // Cleared only after the events are sent, so handlers of Up, Click and EndDrag still see the
    // state of the press.
    p.pressed = false;
    p.dragging = false;
    p.eligibleForClick = false;
    p.pointerPress.Reset(nullptr);
    p.pointerDrag.Reset(nullptr);
}

// Only the difference between the old and new parent chains gets events: going from one child to
// its sibling sends Exit to the first and Enter to the second, and nothing to their shared parent.
void UiSystem::Hover(PointerEventData& p, GameObject* hit) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject* go = hit; go;) {
        chain.emplace_back(go);
        const Transform* parent = go->GetTransform().Parent();
        go = parent ? &parent->GetGameObject() : nullptr;
    }
    auto contains = [](const std::vector<Ref<GameObject>>& list, const GameObject* go) {
        return std::any_of(list.begin(), list.end(),
                           [&](const Ref<GameObject>& r) { return r.Get() == go; });
    };
    const std::vector<Ref<GameObject>> old = p.hovered;
    // The pointer is updated before any event goes out, so a handler that asks
    // IsPointerOverInterface gets the new answer.
    p.hovered = chain;
    p.pointerEnter.Reset(hit);
    for (const Ref<GameObject>& r : old) {
        if (GameObject* go = r.Get(); go && !contains(chain, go)) {
            SendPointerEvent(go, PointerEventKind::Exit, p);
        }
    }
    for (const Ref<GameObject>& r : chain) {
        if (GameObject* go = r.Get(); go && !contains(old, go)) {
            SendPointerEvent(go, PointerEventKind::Enter, p);
        }
    }
}

void UiSystem::Leave(PointerEventData& p) {
    const std::vector<Ref<GameObject>> old = p.hovered;
    p.hovered.clear();
    p.pointerEnter.Reset(nullptr);
    for (const Ref<GameObject>& r : old) {
        // A destroyed object gives null here, which SendPointerEvent refuses.
        SendPointerEvent(r.Get(), PointerEventKind::Exit, p);
    }
}

void UiSystem::OnRender() {
    Canvas::PinAllToScreen();
    Graphic::RebuildDirty();
}

}  // namespace engine
