/*
 * Computes a rectangle's size and position from its anchors, pivot and parent, on demand, and
 * writes the position into the Transform. Setters only mark the layout stale; the getters call
 * EnsureLayout, which brings the chain up to date from the topmost rectangle down. Each recomputed
 * rectangle takes a fresh stamp, and a child whose remembered parent stamp differs recomputes too,
 * so a change reaches descendants without visiting them. The topmost rectangle of a canvas takes
 * its size and place from the screen instead. Local coordinates have their origin at the pivot.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// The setters drop values that fail this. A NaN also differs from itself, so once stored it would
// make each later comparison report a change.
bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

void RectTransform::Invalidate() {
    m_valid = false;
    ++s_generation;
    if (m_graphic) {
        m_graphic->Queue();
    }
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (Finite(v) && v != m_anchorMin) {
        m_anchorMin = v;
        Invalidate();
    }
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (Finite(v) && v != m_anchorMax) {
        m_anchorMax = v;
        Invalidate();
    }
}
void RectTransform::SetPivot(Vector2 v) {
    if (Finite(v) && v != m_pivot) {
        m_pivot = v;
        Invalidate();
    }
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (Finite(v) && v != m_anchoredPosition) {
        m_anchoredPosition = v;
        Invalidate();
    }
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (Finite(v) && v != m_sizeDelta) {
        m_sizeDelta = v;
        Invalidate();
    }
}

// The size is the anchor span plus sizeDelta, so adding the difference gives the wanted size
// whatever the anchors. With a span of 800 and a delta of -100 the size is 700; asking for 500
// makes the delta -300.
void RectTransform::SetSize(Vector2 size) {
    EnsureLayout();
    SetSizeDelta(m_sizeDelta + (size - m_size));
}

// The component lookup is repeated only when the Transform's parent has changed. Such a change
// also makes the layout stale, because it was computed against the old parent.
RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = GetTransform().Parent();
    if (parent != m_parentTransform) {
        m_parentTransform = parent;
        m_parentRect = parent ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
        m_valid = false;
    }
    return m_parentRect;
}

// Only the topmost rectangle's canvas is returned; one set on a rectangle further down is passed
// over.
Canvas* RectTransform::GetCanvas() const {
    for (const RectTransform* r = this; r; r = r->ParentRect()) {
        if (r->m_rootCanvas && !r->ParentRect()) {
            return r->m_rootCanvas;
        }
    }
    return nullptr;
}

// Parents go first, because Refresh reads the parent's size, pivot and stamp as they stand.
void RectTransform::EnsureLayout() const {
    if (RectTransform* parent = ParentRect()) {
        parent->EnsureLayout();
    }
    Refresh();
}

void RectTransform::Refresh() const {
    RectTransform* parent = ParentRect();
    uint64_t parentStamp = 0;
    const bool root = !parent && m_rootCanvas;
    if (parent) {
        parentStamp = parent->m_stamp;
    } else if (root) {
        parentStamp = m_rootCanvas->ScreenStamp();
    }
    // Up to date only if nothing here was changed and the parent, or the screen for a root, still
    // has the stamp this layout was made from.
    if (m_valid && parentStamp == m_parentStamp) {
        return;
    }
    Transform& t = GetTransform();
    const Vector2 oldSize = m_size;
    if (root) {
        const float scale = m_rootCanvas->ScaleFactor();
        m_size =
            Vector2{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())} /
            scale;
        PinToScreen();
    } else {
        // Take a 200x100 parent with a centred pivot: parentMin is (-100, -50). Anchors (0, 0) and
        // (1, 0) with sizeDelta (-20, 30) give size (180, 30). With pivot (0.5, 0.5), ref is (0,
        // -50), and anchoredPosition (0, 15) puts the pivot at (0, -35), so the lower edge lies on
        // the parent's.
        const Vector2 parentSize = parent ? parent->m_size : Vector2{};
        const Vector2 parentPivot = parent ? parent->m_pivot : Vector2{};
        const Vector2 parentMin{-parentPivot.x * parentSize.x, -parentPivot.y * parentSize.y};
        const Vector2 aMin = parentMin + Vector2::Scale(m_anchorMin, parentSize);
        const Vector2 aMax = parentMin + Vector2::Scale(m_anchorMax, parentSize);
        m_size = (aMax - aMin) + m_sizeDelta;
        const Vector2 ref = aMin + Vector2::Scale(aMax - aMin, m_pivot);
        const Vector2 local = ref + m_anchoredPosition;
        const Vector3 old = t.LocalPosition();
        if (old.x != local.x || old.y != local.y) {
            t.SetLocalPosition({local.x, local.y, old.z});
        }
    }
    m_valid = true;
    m_parentStamp = parentStamp;
    // The new stamp is what makes children lay themselves out again on their next Refresh.
    m_stamp = s_nextStamp++;
    ++s_generation;
    // A pure move does not notify the graphic, only a change of size.
    if (m_graphic && oldSize != m_size) {
        m_graphic->OnRectChanged();
    }
}

void RectTransform::PinToScreen() const {
    // The canvas's Transform maps canvas units to pixels.
    Transform& t = GetTransform();
    const float scale = m_rootCanvas->ScaleFactor();
    const Vector3 position{static_cast<float>(Screen::Width()) * m_pivot.x,
                           static_cast<float>(Screen::Height()) * m_pivot.y, 0.0f};
    Vector3 localScale{scale, scale, scale};
    if (const Transform* parent = t.Parent()) {
        // Dividing by the parent's scale makes the overall scale come out as `scale`: for 1.5
        // under a parent scaled by 2, the local scale is 0.75. An axis where the parent's scale is
        // zero uses `scale` undivided.
        const Vector3 p = parent->LossyScale();
        localScale = {p.x != 0.0f ? scale / p.x : scale, p.y != 0.0f ? scale / p.y : scale,
                      p.z != 0.0f ? scale / p.z : scale};
        if (t.Rotation() != Quaternion::Identity()) {
            t.SetRotation(Quaternion::Identity());
        }
    }
    if (t.LocalScale() != localScale) {
        t.SetLocalScale(localScale);
    }
    if (t.Position() != position) {
        t.SetPosition(position);
    }
}

Rect RectTransform::LocalRect() const {
    EnsureLayout();
    return {-m_pivot.x * m_size.x, -m_pivot.y * m_size.y, m_size.x, m_size.y};
}

Vector2 RectTransform::Size() const {
    EnsureLayout();
    return m_size;
}

Vector3 RectTransform::LocalPosition() const {
    EnsureLayout();
    return GetTransform().LocalPosition();
}

// x and y go through anchoredPosition, since the next layout would overwrite a direct write to the
// Transform. The layout keeps z for an anchored rectangle, so z is written directly.
void RectTransform::SetLocalPosition(Vector3 p) {
    EnsureLayout();
    const Vector3 current = GetTransform().LocalPosition();
    SetAnchoredPosition(m_anchoredPosition + Vector2{p.x - current.x, p.y - current.y});
    if (p.z != current.z) {
        GetTransform().SetLocalPosition({current.x, current.y, p.z});
    }
    EnsureLayout();
}

Vector3 RectTransform::Position() const {
    EnsureLayout();
    return GetTransform().Position();
}

// Reads `screen` as a point on the z = 0 plane: its z is ignored and the local z is kept.
void RectTransform::SetPosition(Vector3 screen) {
    EnsureLayout();
    const Transform* parent = GetTransform().Parent();
    const Vector3 local = parent ? parent->InverseTransformPoint({screen.x, screen.y, 0.0f})
                                 : Vector3{screen.x, screen.y, 0.0f};
    SetLocalPosition({local.x, local.y, GetTransform().LocalPosition().z});
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
    const Rect r = LocalRect();
    const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
    auto at = [&](float x, float y) {
        const Vector3 p = m.MultiplyPoint3x4({x, y, 0.0f});
        return Vector2{p.x, p.y};
    };
    // Order is bottom-left, top-left, top-right, bottom-right in local terms; a rotated rectangle
    // keeps these indices.
    return {at(r.x, r.y), at(r.x, r.YMax()), at(r.XMax(), r.YMax()), at(r.XMax(), r.y)};
}

// The upright box around the four corners, so a 100x100 square turned by 45 degrees gives about
// 141x141.
Rect RectTransform::ScreenRect() const {
    const auto c = ScreenCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect RectTransform::ScreenRectFromTop() const {
    const Rect r = ScreenRect();
    // On a 1080-pixel screen, a rectangle at y 100 with height 50 has its top at 150 and comes out
    // at y 930.
    return {r.x, static_cast<float>(Screen::Height()) - r.YMax(), r.width, r.height};
}

Vector2 RectTransform::ScreenCenter() const {
    const Rect r = LocalRect();
    const Vector3 p =
        GetTransform().TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f});
    return {p.x, p.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 s) const {
    EnsureLayout();
    return ContainsScreenPointBelowLaidOutParent(s);
}

// Refreshes this rectangle alone and spares the walk up the parents, so the caller must have laid
// the parent out already; otherwise the test uses a stale place.
bool RectTransform::ContainsScreenPointBelowLaidOutParent(Vector2 s) const {
    Refresh();
    if (m_size.x <= 0.0f || m_size.y <= 0.0f) {
        return false;
    }
    const float x0 = -m_pivot.x * m_size.x, y0 = -m_pivot.y * m_size.y;
    const float x1 = x0 + m_size.x, y1 = y0 + m_size.y;
    const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
    auto at = [&](float x, float y) {
        const Vector3 p = m.MultiplyPoint3x4({x, y, 0.0f});
        return Vector2{p.x, p.y};
    };
    const Vector2 c[4] = {at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0)};
    // Inside a convex quad: on the same side of all four edges.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector2 a = c[i];
        const Vector2 b = c[(i + 1) % 4];
        // For corners (0, 0), (0, 10), (10, 10), (10, 0), the point (5, 5) gives -50 on all four
        // edges. The point (15, 5) gives -150 on the first and +50 on the third, so it is outside.
        // Only agreement counts, so a mirrored rectangle works too.
        const float cross = (b.x - a.x) * (s.y - a.y) - (b.y - a.y) * (s.x - a.x);
        // A point on an edge's line takes no side there, so the border counts as inside.
        if (cross == 0.0f) {
            continue;
        }
        const int side = cross > 0 ? 1 : -1;
        if (sign != 0 && side != sign) {
            return false;
        }
        sign = side;
    }
    // Zero here means the quad has collapsed and the point lies in line with it, which is no hit.
    return sign != 0;
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    EnsureLayout();
    const Vector3 p = GetTransform().InverseTransformPoint({screen.x, screen.y, 0.0f});
    return {p.x, p.y};
}

// Showing or hiding leaves the layout valid but still advances the shared generation counter.
void RectTransform::OnEnable() {
    ++s_generation;
}

void RectTransform::OnDisable() {
    ++s_generation;
}

// Properties are bound to the setters, so values set through the registry get the same finite
// check and invalidation.
void RectTransform::Register(TypeRegistry& r) {
    r.Component<RectTransform>("RectTransform")
        .Property("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::Pivot, &RectTransform::SetPivot)
        .Property("anchoredPosition", &RectTransform::AnchoredPosition,
                  &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta);
}

}  // namespace engine
