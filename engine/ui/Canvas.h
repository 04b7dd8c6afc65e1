#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

class RectTransform;
class TypeRegistry;

// The root of an interface tree, drawn over the scene. With `scaleWithScreenSize` its
// reference resolution is scaled to the window: by the width (`matchWidthOrHeight` 0), the
// height (1) or between them in log scale. Otherwise one canvas unit is `scaleFactor` pixels.
// Canvases draw in `sortingOrder`, lowest first; later ones lie on top and get the pointer
// first.
class Canvas final : public Component {
public:
    Vector2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;
    bool scaleWithScreenSize = true;
    float scaleFactor = 1.0f;
    int32_t sortingOrder = 0;

    // Pixels per canvas unit at the current screen size.
    float ScaleFactor() const;
    // The canvas's size in its own units.
    Vector2 Size() const;
    RectTransform& Rect() const;

    // Enabled top-level canvases in drawing order.
    static std::vector<Canvas*> Active();
    // Puts every enabled canvas that lies under another object back over the screen, after
    // that object moved or turned.
    static void PinAllToScreen();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;

    static void Register(TypeRegistry& registry);

private:
    friend class RectTransform;
    // Changes whenever the screen size or the scale does.
    uint64_t ScreenStamp() const;

    mutable RectTransform* m_rect = nullptr;
    struct Settings {
        Vector2 referenceResolution;
        float match = 0.0f;
        bool scaleWithScreen = false;
        float scaleFactor = 0.0f;
        bool operator==(const Settings&) const = default;
    };
    mutable Settings m_seenSettings;
    mutable int m_seenWidth = -1;
    mutable int m_seenHeight = -1;
    mutable uint64_t m_stamp = 0;
    uint64_t m_order = 0;

    static inline std::vector<Canvas*> s_enabled;
    static inline uint64_t s_nextOrder = 1;
};

}  // namespace engine
