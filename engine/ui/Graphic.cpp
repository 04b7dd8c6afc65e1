/*
 * Ties a graphic to its rectangle and keeps the queue of graphics that need work. MarkDirty flags
 * a graphic and Queue adds it to the shared s_dirty list once; RebuildDirty empties the list, lays
 * out where needed and calls Rebuild. The list holds plain pointers, so the destructor takes a
 * queued graphic out.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& Graphic::Rect() const {
    if (!m_rect) {
        m_rect = GetGameObject().GetComponent<RectTransform>();
        if (!m_rect) {
            m_rect = GetGameObject().AddComponent<RectTransform>();
        }
    }
    return *m_rect;
}

void Graphic::Awake() {
    Rect();
}

void Graphic::Attach() {
    RectTransform& r = Rect();
    // The first graphic on a rectangle keeps the slot; Detach clears it only for that holder.
    if (!r.m_graphic) {
        r.m_graphic = this;
    }
}

void Graphic::Detach() {
    // Uses m_rect directly, since Rect() could add a component during destruction.
    if (m_rect && m_rect->m_graphic == this) {
        m_rect->m_graphic = nullptr;
    }
}

void Graphic::OnEnable() {
    Attach();
    RectTransform::BumpGeneration();
    // A change flagged while the object was outside the world was not queued, so it is queued now.
    if (m_needsRebuild) {
        MarkDirty();
    }
}

void Graphic::OnDisable() {
    RectTransform::BumpGeneration();
}

void Graphic::OnDestroy() {
    Detach();
}

Graphic::~Graphic() {
    if (m_queued) {
        s_dirty.erase(std::remove(s_dirty.begin(), s_dirty.end(), this), s_dirty.end());
    }
}

void Graphic::MarkDirty() {
    m_needsRebuild = true;
    Queue();
}

void Graphic::Queue() {
    // Only graphics in the running world are queued; a template's stay as they are until an
    // instance of them is made.
    if (!m_queued && GetGameObject().IsInWorld()) {
        m_queued = true;
        s_dirty.push_back(this);
    }
}

void Graphic::RebuildDirty() {
    std::vector<Graphic*> dirty;
    // Swapped out first, so a graphic queued again during the loop lands in a fresh list for the
    // next call.
    dirty.swap(s_dirty);
    for (Graphic* g : dirty) {
        g->m_queued = false;
        if (!g->m_needsRebuild) {
            // Queued because its rectangle changed: rebuild only if the size did.
            g->Rect().EnsureLayout();
        }
        if (g->m_needsRebuild) {
            g->Rebuild();
        }
    }
}

void Graphic::Register(TypeRegistry& /*registry*/) {
    MemberBuilder<Graphic>(MembersOf<Graphic>())
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine
