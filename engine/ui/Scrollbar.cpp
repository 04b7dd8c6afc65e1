/*
 * Slides a handle along its parent, the track, by turning a value and a size, both 0 to 1, into
 * anchors. Pointer events first go through Selectable for state and tint, then the slide position
 * less the grab offset becomes the new value. Set stores the value and moves the handle before it
 * notifies, so listeners see both up to date.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {
float Unit(float v) {
    // NaN and infinities become 0; std::clamp alone would let NaN through.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

void Scrollbar::SetValue(float value) {
    Set(value, true);
}

void Scrollbar::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Scrollbar::Set(float value, bool notify) {
    const float v = Unit(value);
    const bool changed = v != m_value;
    m_value = v;
    UpdateVisuals();
    if (changed && notify) {
        onValueChanged.Invoke();
    }
}

void Scrollbar::SetSize(float size) {
    m_size = Unit(size);
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    if (RectTransform* handle = handleRect.Get()) {
        // The start can travel only over the part of the track the handle leaves free: value 0.5
        // and size 0.2 give 0.4, so the handle spans 0.4 to 0.6.
        const float start = m_value * (1.0f - m_size);
        SetSlideAnchors(*handle, direction, start, start + m_size);
    }
}

bool Scrollbar::HandlesPointer(PointerEventKind kind) const {
    return kind == PointerEventKind::Drag || kind == PointerEventKind::BeginDrag ||
           Selectable::HandlesPointer(kind);
}

void Scrollbar::OnPointerEvent(PointerEventKind kind, PointerEventData& data) {
    Selectable::OnPointerEvent(kind, data);
    RectTransform* handle = handleRect.Get();
    const RectTransform* track = handle ? handle->ParentRect() : nullptr;
    // A handle that fills the track has nowhere to go, and the division by 1 - m_size below would
    // be by zero.
    if (!IsInteractable() || !track || m_size >= 1.0f) {
        return;
    }
    const float at = SlidePosition(*track, direction, data.position);
    const float start = m_value * (1.0f - m_size);
    if (kind == PointerEventKind::Down) {
        // Grabbing the handle keeps the grab point under the pointer; pressing the track
        // centres the handle there.
        m_grab = (at >= start && at <= start + m_size) ? at - start : m_size * 0.5f;
    }
    if (kind == PointerEventKind::Down || kind == PointerEventKind::Drag) {
        // Inverse of the start above: with size 0.2, pressing the bare track at 0.9 grabs at 0.1
        // and gives 0.8 / 0.8 = 1.
        SetValue((at - m_grab) / (1.0f - m_size));
    }
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::Register(TypeRegistry& r) {
    r.Component<Scrollbar>("Scrollbar")
        .Inherit<Selectable>()
        .Field("handleRect", &Scrollbar::handleRect)
        .Field("direction", &Scrollbar::direction)
        .Property("value", &Scrollbar::Value, &Scrollbar::SetValueWithoutNotify)
        .Property("size", &Scrollbar::Size, &Scrollbar::SetSize)
        .Field("onValueChanged", &Scrollbar::onValueChanged);
}

}  // namespace engine
