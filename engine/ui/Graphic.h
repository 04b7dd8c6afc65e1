#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class RectTransform;
class Canvas;
class TypeRegistry;

// Something drawn in a rectangle of a canvas (text, image). The topmost graphic under a
// pointer whose `raycastTarget` is set receives the pointer, and hides what is behind it.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform& Rect() const;
    // Multiplied with `color` when drawn; a selectable's state colour.
    Color Tint() const { return m_tint; }
    void SetTint(Color tint) { m_tint = tint; }
    Color DrawColor() const { return color * m_tint; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Graphic() override;

    // Graphics whose drawing must be worked out again (text to re-shape), done once per
    // frame by the interface system before drawing, or on demand.
    static void RebuildDirty();
    static size_t DirtyCount() { return s_dirty.size(); }
    // The members every graphic shares; derived types take them over with Inherit.
    static void Register(TypeRegistry& registry);

protected:
    Graphic() = default;
    void MarkDirty();
    // Called when the rectangle's size changed.
    virtual void OnRectChanged() {}
    virtual void Rebuild() {}
    bool m_needsRebuild = true;

private:
    friend class RectTransform;
    void Attach();
    void Detach();
    // Queued for the next upkeep, which lays the rectangle out and rebuilds if that changed it.
    void Queue();

    Color m_tint = Color::White();
    mutable RectTransform* m_rect = nullptr;
    bool m_queued = false;

    static inline std::vector<Graphic*> s_dirty;
};

}  // namespace engine
