#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeModule.h"
#include "engine/math/Vector2.h"

namespace engine {

class Component;
class GameObject;

// Delivers the pointer to colliders in the scene, as a runtime module: each frame a ray from
// the main camera through the pointer finds the nearest collider (on the layers the camera
// draws), and the components of that collider's object are called:
//   OnMouseEnter / OnMouseExit when the pointer comes over the object or leaves it;
//   OnMouseDown on the frame the pointer is pressed over it;
//   OnMouseDrag on every later frame the pointer stays pressed, wherever it is;
//   OnMouseUp on the frame it is released, to the object that got the press.
//
// The pointer is the mouse (its left button) or, while a finger is on the screen, the first
// finger that went down; a desktop mouse drag and a phone's touch drag act the same. Add it
// after DeviceInput and UiSystem: with `interfaceBlocks` a pointer over an interface graphic
// reaches no collider, since the interface lies on top.
class PointerPicking final : public RuntimeModule {
public:
    bool interfaceBlocks = true;

    PointerPicking();
    ~PointerPicking() override;
    PointerPicking(const PointerPicking&) = delete;
    PointerPicking& operator=(const PointerPicking&) = delete;
    static PointerPicking* Current();

    void OnFrameStart() override;

    // The object under the pointer now, and the one that got the press; null for none.
    GameObject* Hovered() const { return m_hover.Get(); }
    GameObject* Pressed() const { return m_press.Get(); }
    // Rays cast so far.
    uint64_t RaycastCount() const { return m_raycasts; }

private:
    struct PointerState {
        bool present = false;
        int pointerId = -1;  // the mouse, or the finger id
        Vector2 position;
        bool down = false;
        bool held = false;
        bool up = false;
    };

    PointerState ReadPointer();
    GameObject* Pick(const PointerState& pointer);
    static void Send(GameObject* target, void (Component::*step)());

    Ref<GameObject> m_hover;
    Ref<GameObject> m_press;
    // The finger being followed from its press to its release.
    std::optional<int> m_finger;
    bool m_mouseSeen = false;
    uint64_t m_raycasts = 0;
};

}  // namespace engine
