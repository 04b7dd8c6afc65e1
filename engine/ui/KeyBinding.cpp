#include "engine/ui/KeyBinding.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// A pointer id no mouse or finger uses, so a key's press never mixes with a real one.
constexpr int kKeyPointerId = -1000;

PointerEventData KeyPointer(GameObject& target) {
    PointerEventData data;
    data.pointerId = kKeyPointerId;
    if (auto* rect = target.GetComponent<RectTransform>()) {
        data.position = rect->ScreenCenter();
        data.pressPosition = data.position;
    }
    data.pointerPress = &target;
    data.pointerEnter = &target;
    data.eligibleForClick = true;
    return data;
}

}  // namespace

void KeyBinding::OnEnable() {
    s_active.push_back(this);
    ClaimKeys();
}

void KeyBinding::OnDisable() {
    s_active.erase(std::remove(s_active.begin(), s_active.end(), this), s_active.end());
    ReleaseKeys();
    Release();
}

// The keys are this control's while it is shown; the named buttons leave them alone.
void KeyBinding::ClaimKeys() {
    if (DeviceInput* input = DeviceInput::Current()) {
        m_claimed = keys;
        for (KeyCode k : m_claimed) {
            input->ClaimKey(k);
        }
    }
}

void KeyBinding::ReleaseKeys() {
    if (DeviceInput* input = DeviceInput::Current()) {
        for (KeyCode k : m_claimed) {
            input->ReleaseKeyClaim(k);
        }
    }
    m_claimed.clear();
}

bool KeyBinding::KeyWentDown(KeyCode& which) const {
    const DeviceInput* input = DeviceInput::Current();
    if (!input) {
        return false;
    }
    for (KeyCode k : keys) {
        if (input->GetKeyDown(k)) {
            which = k;
            return true;
        }
    }
    return false;
}

bool KeyBinding::Outranked(KeyCode key) const {
    for (const KeyBinding* other : s_active) {
        if (other == this || other->priority <= priority) {
            continue;
        }
        if (std::find(other->keys.begin(), other->keys.end(), key) != other->keys.end()) {
            return true;
        }
    }
    return false;
}

void KeyBinding::Release() {
    if (!m_held) {
        return;
    }
    m_held = false;
    GameObject* pressed = m_pressed.Get();
    if (!pressed) {
        return;
    }
    // Straight to the handlers that took the press: they may be hidden by now, and the event
    // system sends nothing to hidden objects, yet what was pressed must hear it let go.
    PointerEventData data = KeyPointer(GetGameObject());
    for (const auto& c : pressed->Components()) {
        if (auto* handler = dynamic_cast<PointerHandler*>(c.get());
            handler && handler->HandlesPointer(PointerEventKind::Up)) {
            handler->OnPointerEvent(PointerEventKind::Up, data);
        }
    }
    m_pressed = nullptr;
}

void KeyBinding::Update() {
    const DeviceInput* input = DeviceInput::Current();
    if (!input) {
        return;
    }
    if (m_claimed != keys) {
        ReleaseKeys();
        ClaimKeys();
    }
    GameObject& target = GetGameObject();
    // A held key lets go when its key (or the axis) does.
    if (m_held) {
        const bool keyUp = m_heldKey != KeyCode::None && !input->GetKey(m_heldKey);
        const bool axisUp = m_axisHeld && std::abs(input->GetAxis(axis)) < axisThreshold;
        if (keyUp || axisUp) {
            m_axisHeld = false;
            Release();
        }
        return;
    }
    KeyCode key = KeyCode::None;
    bool pressed = KeyWentDown(key) && !Outranked(key);
    if (!pressed && !axis.empty() && std::abs(input->GetAxis(axis)) >= axisThreshold) {
        pressed = true;
        m_axisHeld = true;
    }
    if (!pressed) {
        return;
    }
    if (auto* button = target.GetComponent<Button>()) {
        if (button->IsInteractable()) {
            button->Press();
        }
        m_axisHeld = false;
        return;
    }
    // A control that takes pointer presses: the key is a finger held on it.
    if (GameObject* handler = FindPointerHandler(&target, PointerEventKind::Down)) {
        PointerEventData data = KeyPointer(target);
        SendPointerEvent(handler, PointerEventKind::Down, data);
        m_pressed = handler;
        m_held = true;
        m_heldKey = key;
    }
}

void KeyBinding::Register(TypeRegistry& registry) {
    registry.Component<KeyBinding>("KeyBinding")
        .Field("keys", &KeyBinding::keys)
        .Field("axis", &KeyBinding::axis)
        .Field("axisThreshold", &KeyBinding::axisThreshold)
        .Field("priority", &KeyBinding::priority);
}

}  // namespace engine
