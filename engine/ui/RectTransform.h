#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Canvas;
class Graphic;
class TypeRegistry;

// The rectangle of an interface object, placed relative to its parent's rectangle:
// anchors (fractions of the parent's size) mark a reference area, the pivot is the point of
// this rectangle that sits at `AnchoredPosition` from the anchors' reference point, and
// `SizeDelta` is the size beyond the anchors' span. Units are the canvas's reference units.
//
// Layout is computed when it is first needed and again only after something it depends on
// changed (this rectangle's values, the parent's rectangle, the screen size). It writes the
// pivot's position into the object's Transform, so the Transform's world position of an
// interface object is its screen position in pixels from the bottom-left corner. Move
// interface objects through this component: its values are the authority, and a Transform
// position written directly is replaced by the next layout of the object.
class RectTransform final : public Component {
public:
    Vector2 AnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 Pivot() const { return m_pivot; }
    void SetPivot(Vector2 v);
    Vector2 AnchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vector2 v);
    Vector2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v);
    // Width and height along the axis, keeping the anchors (Unity's SetSizeWithCurrentAnchors).
    void SetSize(Vector2 size);

    // The rectangle in its own units, relative to its pivot (x, y is the lower-left corner).
    Rect LocalRect() const;
    Vector2 Size() const;
    // Position of the pivot relative to the parent's pivot, in the parent's units.
    Vector3 LocalPosition() const;
    void SetLocalPosition(Vector3 p);
    // Position of the pivot on the screen, in pixels from the bottom-left corner.
    Vector3 Position() const;
    void SetPosition(Vector3 screen);
    // Corners on the screen, pixels from the bottom-left: lower-left, upper-left, upper-right,
    // lower-right. Rotation and scale of the object's Transform are included.
    std::array<Vector2, 4> ScreenCorners() const;
    // Bounds of the corners, pixels from the bottom-left.
    Rect ScreenRect() const;
    // The same rectangle measured from the top-left corner of the screen (overlay units).
    Rect ScreenRectFromTop() const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // The same for walks from the canvas down, where the parent is known to be up to date.
    bool ContainsScreenPointBelowLaidOutParent(Vector2 screen) const;
    Vector2 ScreenCenter() const;
    // Screen pixels to this rectangle's own units, relative to its pivot.
    Vector2 ScreenToLocal(Vector2 screen) const;

    // The rectangle of the parent object, or null at the top of an interface tree.
    RectTransform* ParentRect() const;
    // The canvas this rectangle is drawn on, or null.
    Canvas* GetCanvas() const;
    // The first graphic on the same object (kept up to date by the graphics themselves).
    Graphic* GetGraphic() const { return m_graphic; }

    // Brings this rectangle (and the rectangles above it) up to date.
    void EnsureLayout() const;
    // Bumped whenever any rectangle moves, resizes, appears or disappears; the event system
    // re-tests what is under a resting pointer only when it changes.
    static uint64_t Generation() { return s_generation; }
    static void BumpGeneration() { ++s_generation; }

    void OnEnable() override;
    void OnDisable() override;

    static void Register(TypeRegistry& registry);

private:
    friend class Graphic;
    friend class Canvas;

    void Invalidate();
    // Recomputes from the parent's rectangle when it changed since last time.
    void Refresh() const;
    // A canvas covers the screen wherever its object sits: under a moving, turning object
    // (the player's own interface, say) its pose is set again so that it does not follow.
    void PinToScreen() const;

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_anchoredPosition;
    Vector2 m_sizeDelta{100.0f, 100.0f};

    Graphic* m_graphic = nullptr;

    // Layout cache.
    mutable bool m_valid = false;
    mutable uint64_t m_stamp = 0;        // changes when this rectangle's size or place changes
    mutable uint64_t m_parentStamp = 0;  // the parent's stamp this was computed from
    mutable const Transform* m_parentTransform = nullptr;
    mutable RectTransform* m_parentRect = nullptr;
    mutable Canvas* m_rootCanvas = nullptr;  // a canvas on this very object
    mutable Vector2 m_size;

    static inline uint64_t s_generation = 1;
    static inline uint64_t s_nextStamp = 1;
};

}  // namespace engine
