/*
 * Builds a runtime for tests of the interface and offers short ways to fill its scene. A setup
 * step given to the scene harness registers the interface's types, adds its built-in assets and
 * installs the modules; the constructor then sets the screen size and looks those modules up. The
 * builders rest on each other: a button is a panel with one more component, and a panel is a
 * rectangle with an image. Tests change input or objects and run frames through H().
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "support/SceneHarness.h"

namespace engine::testing {

// A runtime with device input, the interface's event system and the overlay, a screen of
// the given size, and a scripted pointer.
class UiHarness {
public:
    explicit UiHarness(int width = 1280, int height = 720,
                       std::filesystem::path content = SR_TEST_CONTENT_DIR)
        : m_harness(Options(std::move(content))) {
        SetScreen(width, height);
        // The runtime owns the modules; these are plain pointers, valid only while m_harness
        // lives.
        input = m_harness.Rt().GetModule<DeviceInput>();
        ui = m_harness.Rt().GetModule<UiSystem>();
        overlay = m_harness.Rt().GetModule<ImmediateOverlay>();
        // The callback keeps `this`, so a harness must stay at the address where it was built.
        pointer = std::make_unique<PointerScript>(*input, [this] { m_harness.Frame(); });
    }

    SceneHarness& H() { return m_harness; }
    void SetScreen(int width, int height) {
        m_harness.Rt().App().screenWidth = width;
        m_harness.Rt().App().screenHeight = height;
    }

    // A canvas at the top of the scene, scaled from 1920 × 1080 by height.
    GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        auto* canvas = go->AddComponent<Canvas>();
        // At 1 the height alone sets the scale: on a 1280 × 720 screen a unit is 720 / 1080 = 2/3
        // pixel, so a default button of 200 × 80 covers about 133 × 53 pixels.
        canvas->matchWidthOrHeight = 1.0f;
        canvas->sortingOrder = sortingOrder;
        return go;
    }
    // A child rectangle anchored at a point (anchor = pivot = `anchor`), `size` units large.
    GameObject* MakeRect(GameObject* parent, const std::string& name, Vector2 anchor,
                         Vector2 position, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform().SetParent(&parent->GetTransform(), false);
        auto* r = go->AddComponent<RectTransform>();
        // With both anchors on one point the size delta is the size itself. With anchors apart it
        // would be added to the span between them.
        r->SetAnchorMin(anchor);
        r->SetAnchorMax(anchor);
        r->SetPivot(anchor);
        r->SetAnchoredPosition(position);
        r->SetSizeDelta(size);
        return go;
    }
    // A panel: a rectangle with an image that takes the pointer.
    GameObject* MakePanel(GameObject* parent, const std::string& name, Vector2 position,
                          Vector2 size) {
        // Anchored at the centre, so a position of {0, 0} puts the panel in the middle of its
        // parent.
        GameObject* go = MakeRect(parent, name, {0.5f, 0.5f}, position, size);
        go->AddComponent<Image>();
        return go;
    }
    Button* MakeButton(GameObject* parent, const std::string& name, Vector2 position,
                       Vector2 size = {200, 80}) {
        return MakePanel(parent, name, position, size)->AddComponent<Button>();
    }

    DeviceInput* input = nullptr;
    UiSystem* ui = nullptr;
    ImmediateOverlay* overlay = nullptr;
    std::unique_ptr<PointerScript> pointer;

private:
    // Static because it runs in the initializer of m_harness, before the constructor's body.
    static HarnessOptions Options(std::filesystem::path content) {
        HarnessOptions o;
        o.contentDir = std::move(content);
        o.setup = [](Runtime& rt) {
            RegisterUiTypes(TypeRegistry::Get());
            AddBuiltinUiAssets(rt.GetResources());
            rt.AddModule(std::make_unique<DeviceInput>());
            rt.AddModule(std::make_unique<UiSystem>());
            rt.AddModule(std::make_unique<ImmediateOverlay>());
        };
        return o;
    }
    SceneHarness m_harness;
};

}  // namespace engine::testing
