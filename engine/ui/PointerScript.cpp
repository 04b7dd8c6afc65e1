/*
 * Turns an object path into a screen point, feeds mouse or touch input at that point into
 * DeviceInput, and runs a frame after each change so the game reacts to it. The path-based actions
 * first go through Locate and stop with its problem before any input is sent. They are built from
 * the low-level steps, so a press, each move and the release fall in separate frames. Nothing here
 * checks the effect: an empty result means the input was delivered, not that the object responded.
 */
#include "engine/ui/PointerScript.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/device/DeviceInput.h"
#include "engine/device/KeyNames.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

std::string PathOf(const GameObject& go) {
    std::string path = go.Name();
    for (const Transform* t = go.GetTransform().Parent(); t; t = t->Parent()) {
        path = t->GetGameObject().Name() + "/" + path;
    }
    return path;
}

// Finds an object by path among inactive ones too, so a hidden one is told apart from a
// missing one.
GameObject* FindAny(std::string_view path) {
    World& world = Runtime::Current().GetWorld();
    const size_t slash = path.find('/');
    // For "Canvas/Information_pop/OK" the root is "Canvas" and the rest, "Information_pop/OK", is
    // looked up below it. Without a slash, substr takes the whole path as the root name.
    const std::string_view root = path.substr(0, slash);
    for (GameObject* r : world.Roots()) {
        if (r->Name() != root) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return r;
        }
        // When the rest is not found, the loop goes on, since another root may share the name.
        if (Transform* t = r->GetTransform().Find(path.substr(slash + 1))) {
            return &t->GetGameObject();
        }
    }
    return nullptr;
}

}  // namespace

PointerScript::PointerScript(DeviceInput& input, std::function<void()> runFrame)
    : m_input(input), m_runFrame(std::move(runFrame)) {}

// Runs no frame, so it judges the interface as the last frame left it. `centre` is written before
// the raycast and may be set even when a problem is returned.
PointerResult PointerScript::Locate(std::string_view path, Vector2& centre) {
    GameObject* go = FindAny(path);
    if (!go) {
        return {"no object '" + std::string(path) + "'"};
    }
    if (!go->ActiveInHierarchy()) {
        return {"'" + std::string(path) + "' is hidden"};
    }
    const RectTransform* rect = go->GetComponent<RectTransform>();
    if (!rect) {
        return {"'" + std::string(path) + "' is no interface object"};
    }
    centre = rect->ScreenCenter();
    UiSystem* ui = UiSystem::Current();
    if (!ui) {
        return {"no interface system is running"};
    }
    const Graphic* top = ui->Raycast(centre);
    if (!top) {
        return {"nothing takes the pointer at the centre of '" + std::string(path) + "'"};
    }
    const Transform& hit = top->GetTransform();
    // A hit on a descendant counts as a hit on the object, as with a label lying on its button.
    if (&hit.GetGameObject() != go && !hit.IsChildOf(go->GetTransform())) {
        return {"'" + std::string(path) + "' is covered by '" + PathOf(top->GetGameObject()) + "'"};
    }
    return {};
}

void PointerScript::MouseMove(Vector2 p) {
    m_input.MouseMovedTo(p);
    m_runFrame();
}

void PointerScript::MouseDown(Vector2 p) {
    // The pointer moves before the button goes down, so the press is registered at `p` and not at
    // the previous position.
    m_input.MouseMovedTo(p);
    m_input.KeyDown(MouseButtonKey(0));
    m_runFrame();
}

void PointerScript::MouseUp(Vector2 p) {
    m_input.MouseMovedTo(p);
    m_input.KeyUp(MouseButtonKey(0));
    m_runFrame();
}

void PointerScript::FingerDown(int id, Vector2 p) {
    m_input.TouchBegan(id, p);
    m_runFrame();
}

void PointerScript::FingerMove(int id, Vector2 p) {
    m_input.TouchMoved(id, p);
    m_runFrame();
}

// Takes no position: the finger lifts from wherever it was last put down or moved to.
void PointerScript::FingerUp(int id) {
    m_input.TouchEnded(id);
    m_runFrame();
}

PointerResult PointerScript::Click(std::string_view path) {
    Vector2 c;
    if (PointerResult r = Locate(path, c); !r) {
        return r;
    }
    MouseDown(c);
    MouseUp(c);
    return {};
}

PointerResult PointerScript::Tap(std::string_view path, int fingerId) {
    Vector2 c;
    if (PointerResult r = Locate(path, c); !r) {
        return r;
    }
    FingerDown(fingerId, c);
    FingerUp(fingerId);
    return {};
}

PointerResult PointerScript::Drag(std::string_view path, Vector2 to, int steps) {
    Vector2 from;
    if (PointerResult r = Locate(path, from); !r) {
        return r;
    }
    MouseDown(from);
    // At least one step, which also keeps the division below from being by zero. With 4 steps the
    // moves land at 0.25, 0.5, 0.75 and 1 of the way, so the pointer is already at `to` when
    // released.
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        MouseMove(Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    }
    MouseUp(to);
    return {};
}

PointerResult PointerScript::DragSlider(std::string_view path, float value) {
    GameObject* go = FindAny(path);
    Slider* slider = go ? go->GetComponent<Slider>() : nullptr;
    if (!slider) {
        return {"'" + std::string(path) + "' has no slider"};
    }
    Vector2 centre;
    // Used only for its checks: the press below goes to the slider's current value, not to this
    // centre.
    if (PointerResult r = Locate(path, centre); !r) {
        return r;
    }
    // The track is the handle's parent rectangle, else the fill's parent, else the slider's own.
    // That last one exists, because Locate has already refused objects without a RectTransform.
    const RectTransform* track = nullptr;
    if (RectTransform* handle = slider->handleRect.Get()) {
        track = handle->ParentRect();
    }
    if (!track && slider->fillRect.Get()) {
        track = slider->fillRect.Get()->ParentRect();
    }
    if (!track) {
        track = go->GetComponent<RectTransform>();
    }
    // Points along the track's middle line at fractions of its length.
    const auto corners = track->ScreenCorners();
    const bool horizontal = slider->direction == SlideDirection::LeftToRight ||
                            slider->direction == SlideDirection::RightToLeft;
    const bool reversed = slider->direction == SlideDirection::RightToLeft ||
                          slider->direction == SlideDirection::TopToBottom;
    // Corners run bottom-left, top-left, top-right, bottom-right, so a horizontal track goes from
    // the middle of the left edge to the middle of the right one. On a RightToLeft slider, 0.2
    // maps to 0.8 of that line.
    auto at = [&](float t) {
        const float u = reversed ? 1.0f - t : t;
        const Vector2 start =
            horizontal ? (corners[0] + corners[1]) * 0.5f : (corners[0] + corners[3]) * 0.5f;
        const Vector2 end =
            horizontal ? (corners[3] + corners[2]) * 0.5f : (corners[1] + corners[2]) * 0.5f;
        return Vector2::Lerp(start, end, u);
    };
    const float current = slider->NormalizedValue();
    MouseDown(at(current));
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i) {
        // From 0.2 to 0.8 the moves go to 0.35, 0.5, 0.65 and 0.8.
        MouseMove(at(current + (value - current) * static_cast<float>(i) / kSteps));
    }
    MouseUp(at(value));
    return {};
}

}  // namespace engine
