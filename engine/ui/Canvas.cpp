/*
 * Works out how interface units map to screen pixels and keeps the list of enabled canvases.
 * ScaleFactor feeds Size, while ScreenStamp tells layouts when either may have changed. Enabling
 * and disabling maintain the shared list that Active sorts for drawing and PinAllToScreen walks.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Canvas::ScaleFactor() const {
    if (!scaleWithScreenSize) {
        // A scale of zero or less becomes 1, so Size never divides by zero.
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    }
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        return 1.0f;
    }
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(w / referenceResolution.x);
    const float logH = std::log2(h / referenceResolution.y);
    // Blends the two ratios as logarithms, so doubling and halving cancel out. An 800 by 600
    // reference on a 1600 by 600 screen gives logs 1 and 0; a match of 0.5 yields 2^0.5, about
    // 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::Size() const {
    const float s = ScaleFactor();
    return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

RectTransform& Canvas::Rect() const {
    if (!m_rect) {
        m_rect = GetGameObject().GetComponent<RectTransform>();
        if (!m_rect) {
            m_rect = GetGameObject().AddComponent<RectTransform>();
        }
    }
    return *m_rect;
}

uint64_t Canvas::ScreenStamp() const {
    const int w = Screen::Width();
    const int h = Screen::Height();
    // The scale is worked out again only when something it depends on changed.
    const Settings now{referenceResolution, matchWidthOrHeight, scaleWithScreenSize, scaleFactor};
    if (w != m_seenWidth || h != m_seenHeight || !(now == m_seenSettings)) {
        m_seenWidth = w;
        m_seenHeight = h;
        m_seenSettings = now;
        // Comes from the counter RectTransform keeps, so the stamp differs from earlier ones taken
        // there.
        m_stamp = RectTransform::s_nextStamp++;
    }
    return m_stamp;
}

void Canvas::Awake() {
    Rect().m_rootCanvas = this;
    Rect().Invalidate();
}

void Canvas::OnEnable() {
    // Taken anew at each enable, so a canvas switched off and on again moves behind its equals in
    // the sorted list.
    m_order = s_nextOrder++;
    s_enabled.push_back(this);
    RectTransform::BumpGeneration();
}

void Canvas::OnDisable() {
    s_enabled.erase(std::remove(s_enabled.begin(), s_enabled.end(), this), s_enabled.end());
    RectTransform::BumpGeneration();
}

Canvas::~Canvas() {
    // The list holds raw pointers, so a canvas destroyed without OnDisable must still be removed.
    s_enabled.erase(std::remove(s_enabled.begin(), s_enabled.end(), this), s_enabled.end());
}

std::vector<Canvas*> Canvas::Active() {
    std::vector<Canvas*> out;
    out.reserve(s_enabled.size());
    for (Canvas* c : s_enabled) {
        // A canvas inside another interface tree is drawn as part of that tree.
        if (!c->Rect().ParentRect()) {
            out.push_back(c);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->m_order < b->m_order;
    });
    return out;
}

void Canvas::PinAllToScreen() {
    for (Canvas* c : s_enabled) {
        RectTransform& rect = c->Rect();
        // Only a root canvas placed under an ordinary transform needs this. Layout is brought up
        // to date before pinning.
        if (c->GetTransform().Parent() && !rect.ParentRect()) {
            rect.EnsureLayout();
            rect.PinToScreen();
        }
    }
}

void Canvas::Register(TypeRegistry& r) {
    r.Component<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace engine
