#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;
class RectTransform;

// The interface's event system and upkeep, as a runtime module. Add it after DeviceInput: at
// the start of each frame it reads the mouse and every touch as pointers and delivers enter,
// exit, press, release, click and drag events to the topmost graphic under each pointer (and
// up through its parents to the first object that takes the event). Before drawing it lays
// out again and re-shapes only the text that changed.
//
// Rules: only active, enabled graphics with `raycastTarget` are hit; canvases of a higher
// sorting order, and later siblings within a canvas, lie on top; a click needs the press and
// the release over the same object; drags go to the object pressed; a locked cursor is no
// pointer.
class UiSystem final : public RuntimeModule {
public:
    // Pixels a pressed pointer must move before a drag starts (sliders start at once).
    float dragThreshold = 10.0f;

    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;
    // The interface system of the running game, or null.
    static UiSystem* Current();

    void OnFrameStart() override;
    void OnRender() override;

    // The topmost graphic that takes pointers at a screen point (pixels from the bottom-left),
    // or null.
    Graphic* Raycast(Vector2 screen) const;
    // All of them, topmost first.
    std::vector<Graphic*> RaycastAll(Vector2 screen) const;
    // Whether the pointer (PointerEventData::kMouseId or a finger id) is over an interface
    // graphic now.
    bool IsPointerOverInterface(int pointerId = PointerEventData::kMouseId) const;
    const PointerEventData* FindPointer(int pointerId) const;
    // Hit tests made so far; a pointer at rest over an unchanged interface makes none.
    uint64_t RaycastCount() const { return m_raycasts; }

private:
    void Handle(PointerEventData& p, bool moved, bool down, bool up, bool canceled);
    void Press(PointerEventData& p, GameObject* hit);
    void Release(PointerEventData& p, GameObject* hit, bool canceled);
    void Drag(PointerEventData& p, bool moved);
    void Hover(PointerEventData& p, GameObject* hit);
    void Leave(PointerEventData& p);
    GameObject* HitObject(PointerEventData& p, bool retest);

    PointerEventData m_mouse;
    bool m_mouseActive = false;
    bool m_mouseSeen = false;
    std::map<int, PointerEventData> m_touches;
    std::map<int, Ref<GameObject>> m_lastHit;
    uint64_t m_seenGeneration = 0;
    mutable uint64_t m_raycasts = 0;
};

// Finds the nearest object from `start` up through its parents with an enabled component
// that handles `kind`; null when there is none.
GameObject* FindPointerHandler(GameObject* start, PointerEventKind kind);
// Calls every enabled component of `target` that handles `kind`; false when none did.
bool SendPointerEvent(GameObject* target, PointerEventKind kind, PointerEventData& data);

}  // namespace engine
