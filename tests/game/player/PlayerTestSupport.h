#pragma once

#include <memory>
#include <string>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInput.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/player/VCtrlsJoystick.h"
#include "game/player/VCtrlsManager.h"
#include "support/SceneHarness.h"

namespace range::testing {

inline const char* kPlayerContent = SR_PLAYER_TEST_CONTENT_DIR;

// The process-wide state of the joysticks as a fresh start of the game has it.
inline void ResetJoystickStatics() {
    VCtrlsJoystick::isanimaator = false;
    VCtrlsManager::Stick.clear();
    VCtrlsManager::_instance = nullptr;
}

// A 1280 × 720 screen with device input, the interface's event system and a scripted pointer,
// plus helpers that build joysticks the way a scene lays them out.
class JoystickHarness {
public:
    explicit JoystickHarness(engine::testing::HarnessOptions options = Options()) {
        ResetJoystickStatics();
        auto given = std::move(options.setup);
        options.setup = [given](engine::Runtime& rt) {
            engine::RegisterUiTypes(engine::TypeRegistry::Get());
            RegisterPlayerTypes(engine::TypeRegistry::Get());
            engine::AddBuiltinUiAssets(rt.GetResources());
            rt.AddModule(std::make_unique<engine::DeviceInput>());
            rt.AddModule(std::make_unique<engine::UiSystem>());
            if (given) {
                given(rt);
            }
        };
        m_harness = std::make_unique<engine::testing::SceneHarness>(std::move(options));
        m_harness->Rt().App().screenWidth = 1280;
        m_harness->Rt().App().screenHeight = 720;
        input = m_harness->Rt().GetModule<engine::DeviceInput>();
        pointer = std::make_unique<engine::PointerScript>(*input, [this] { m_harness->Frame(); });
    }
    ~JoystickHarness() { ResetJoystickStatics(); }

    static engine::testing::HarnessOptions Options() {
        engine::testing::HarnessOptions o;
        o.contentDir = kPlayerContent;
        return o;
    }
    // With physics and animation too, for the touch character.
    static engine::testing::HarnessOptions WorldOptions(
        std::filesystem::path content = kPlayerContent) {
        engine::testing::HarnessOptions o;
        o.contentDir = std::move(content);
        o.setup = [](engine::Runtime& rt) {
            engine::RegisterRenderTypes(engine::TypeRegistry::Get());
            engine::RegisterPhysicsTypes(engine::TypeRegistry::Get());
            engine::RegisterAnimationTypes(engine::TypeRegistry::Get());
            rt.AddModule(std::make_unique<engine::PhysicsWorld>(rt));
            rt.AddModule(std::make_unique<engine::AnimationModule>());
        };
        return o;
    }

    engine::testing::SceneHarness& H() { return *m_harness; }

    // A canvas of `pixelsPerUnit` screen pixels per unit, whatever the screen size.
    engine::GameObject* MakeCanvas(float pixelsPerUnit = 1.0f) {
        engine::GameObject* go = engine::GameObject::Create("Canvas");
        auto* canvas = go->AddComponent<engine::Canvas>();
        canvas->scaleWithScreenSize = false;
        canvas->scaleFactor = pixelsPerUnit;
        return go;
    }

    // A joystick whose touch area (400 × 400 units) has its lower-left corner `corner` units
    // from the canvas's lower-left; the base (200 units wide, radius 100) sits in the middle of
    // the area and the knob (80 units) at the base's centre. Returns the joystick before its
    // object is activated, so tests can set fields first; activate with Activate().
    VCtrlsJoystick* MakeJoystick(engine::GameObject* canvas, const std::string& name,
                                 engine::Vector2 corner = {0.0f, 0.0f}) {
        engine::GameObject* area = Rect(canvas, name, {0.0f, 0.0f}, corner, {400.0f, 400.0f});
        area->SetActive(false);
        area->AddComponent<engine::Image>()->color = engine::Color::Clear();
        engine::GameObject* base =
            Rect(area, "Joystick", {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f});
        base->AddComponent<engine::Image>();
        engine::GameObject* knob = Rect(base, "FG", {0.5f, 0.5f}, {0.0f, 0.0f}, {80.0f, 80.0f});
        knob->AddComponent<engine::Image>();
        return area->AddComponent<VCtrlsJoystick>();
    }
    static void Activate(VCtrlsJoystick* joystick) { joystick->GetGameObject().SetActive(true); }

    engine::DeviceInput* input = nullptr;
    std::unique_ptr<engine::PointerScript> pointer;

private:
    static engine::GameObject* Rect(engine::GameObject* parent, const std::string& name,
                                    engine::Vector2 anchor, engine::Vector2 position,
                                    engine::Vector2 size) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->GetTransform().SetParent(&parent->GetTransform(), false);
        auto* r = go->AddComponent<engine::RectTransform>();
        r->SetAnchorMin(anchor);
        r->SetAnchorMax(anchor);
        r->SetPivot(anchor);
        r->SetAnchoredPosition(position);
        r->SetSizeDelta(size);
        return go;
    }

    std::unique_ptr<engine::testing::SceneHarness> m_harness;
};

}  // namespace range::testing
