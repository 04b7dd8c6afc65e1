#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/device/KeyCode.h"
#include "engine/device/RawAxis.h"

namespace engine {

class TypeRegistry;

// Lets keys and game-controller buttons work an on-screen control, for desktop and controller
// players: put it on a button (a key press clicks it) or on a control with pointer events (the
// key held is a finger held on it: down on press, up on release). It works only while its
// object is shown, so a window's buttons answer only while the window is open. When several
// shown bindings share a key, the one with the highest `priority` alone takes it. A shown
// binding's keys are its own: the input layer's named buttons do not also see them.
class KeyBinding final : public Component {
public:
    std::vector<KeyCode> keys;
    // A controller axis that counts as held beyond `axisThreshold` ("joy_0_axis_5": a trigger).
    std::string axis;
    float axisThreshold = 0.5f;
    int32_t priority = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool IsHeld() const { return m_held; }

    static void Register(TypeRegistry& registry);

private:
    bool KeyWentDown(KeyCode& which) const;
    bool Outranked(KeyCode key) const;
    void Release();
    void ClaimKeys();
    void ReleaseKeys();

    bool m_held = false;
    bool m_axisHeld = false;
    KeyCode m_heldKey = KeyCode::None;
    Ref<GameObject> m_pressed;
    std::vector<KeyCode> m_claimed;

    static inline std::vector<KeyBinding*> s_active;
};

}  // namespace engine
