/*
 * Maps between a pointer position, a value within two limits and the anchors of the fill and
 * handle. A press or drag becomes a fraction of the track, then a value that Set clamps, stores,
 * shows and announces. The two free functions hold the direction handling and are shared with
 * Scrollbar, so that both controls read and draw a direction the same way.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

float SlidePosition(const RectTransform& area, SlideDirection direction, Vector2 screen) {
    const Vector2 local = area.ScreenToLocal(screen);
    const Rect r = area.LocalRect();
    const bool horizontal =
        direction == SlideDirection::LeftToRight || direction == SlideDirection::RightToLeft;
    const float span = horizontal ? r.width : r.height;
    // A track with no extent has no positions to tell apart and would divide by zero.
    if (span <= 0.0f) {
        return 0.0f;
    }
    float t = horizontal ? (local.x - r.x) / span : (local.y - r.y) / span;
    t = std::clamp(t, 0.0f, 1.0f);
    // The fraction was measured from the left or bottom edge, so directions that start at the
    // opposite edge are mirrored: 0.3 becomes 0.7.
    const bool reversed =
        direction == SlideDirection::RightToLeft || direction == SlideDirection::TopToBottom;
    return reversed ? 1.0f - t : t;
}

void SetSlideAnchors(RectTransform& rect, SlideDirection direction, float from, float to) {
    Vector2 min{0.0f, 0.0f};
    Vector2 max{1.0f, 1.0f};
    switch (direction) {
        case SlideDirection::LeftToRight:
            min.x = from;
            max.x = to;
            break;
        case SlideDirection::RightToLeft:
            // Mirroring swaps the ends, which keeps min below max: from 0.2 to 0.5 becomes 0.5 to
            // 0.8.
            min.x = 1.0f - to;
            max.x = 1.0f - from;
            break;
        case SlideDirection::BottomToTop:
            min.y = from;
            max.y = to;
            break;
        case SlideDirection::TopToBottom:
            min.y = 1.0f - to;
            max.y = 1.0f - from;
            break;
    }
    rect.SetAnchorMin(min);
    rect.SetAnchorMax(max);
}

float Slider::Clamp(float v) const {
    // The limits may be given in reverse, but std::clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) {
        v = lo;
    }
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::Set(float value, bool notify) {
    const float v = Clamp(value);
    const bool changed = v != m_value;
    m_value = v;
    // Runs even when the value is unchanged, because direction and the limits are plain fields and
    // may have been altered since the last call.
    UpdateVisuals();
    if (changed && notify) {
        onValueChanged.Invoke();
    }
}

float Slider::NormalizedValue() const {
    const float span = maxValue - minValue;
    // Reversed limits work too, as both signs cancel: from 10 to 0, the value 7.5 gives -2.5 / -10
    // = 0.25. Limits that coincide give 0 instead of a division by zero.
    return std::fabs(span) < 1e-9f ? 0.0f : (m_value - minValue) / span;
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    // The limits can move after the value was stored, which may leave it outside them until the
    // next Set.
    const float t = std::clamp(NormalizedValue(), 0.0f, 1.0f);
    if (RectTransform* fill = fillRect.Get()) {
        SetSlideAnchors(*fill, direction, 0.0f, t);
    }
    if (RectTransform* handle = handleRect.Get()) {
        // Both anchors sit on one point along the slide, so the handle's length there comes from
        // its SizeDelta alone.
        SetSlideAnchors(*handle, direction, t, t);
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    // The handle slides within its parent; without a handle the fill's parent, else the
    // slider itself, is the track.
    const RectTransform* track = nullptr;
    if (const RectTransform* handle = handleRect.Get()) {
        track = handle->ParentRect();
    }
    if (!track) {
        if (const RectTransform* fill = fillRect.Get()) {
            track = fill->ParentRect();
        }
    }
    if (!track) {
        track = GetComponent<RectTransform>();
    }
    // With no rectangle to measure against, the pointer leaves the value as it is.
    if (track) {
        SetNormalizedValue(SlidePosition(*track, direction, data.position));
    }
}

bool Slider::HandlesPointer(PointerEventKind kind) const {
    return kind == PointerEventKind::Drag || kind == PointerEventKind::BeginDrag ||
           Selectable::HandlesPointer(kind);
}

void Slider::OnPointerEvent(PointerEventKind kind, PointerEventData& data) {
    Selectable::OnPointerEvent(kind, data);
    if (!IsInteractable()) {
        return;
    }
    // Down sets the value as well, so pressing the track jumps there without a drag.
    if (kind == PointerEventKind::Down || kind == PointerEventKind::Drag) {
        SetFromPointer(data);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::Register(TypeRegistry& r) {
    // Setting the registered value goes through SetValueWithoutNotify: it is clamped to the limits
    // as they stand at that moment and does not run onValueChanged.
    r.Component<Slider>("Slider")
        .Inherit<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Property("value", &Slider::Value, &Slider::SetValueWithoutNotify)
        .Field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace engine
