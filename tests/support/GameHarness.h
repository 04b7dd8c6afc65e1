#pragma once

#include <memory>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/device/DeviceInput.h"
#include "engine/math/Vector3.h"
#include "engine/ui/PointerScript.h"
#include "support/SceneHarness.h"

namespace engine::testing {

// The whole game headless: the shipped content (or another folder), every content type and
// every module of a running game (device input, interface events, overlay, physics,
// navigation, animation, particles, audio, services), the null renderer, and a scripted
// pointer that presses buttons the way a player does.
class GameHarness {
public:
    explicit GameHarness(HarnessOptions options = ShippedContent());
    static HarnessOptions ShippedContent();

    SceneHarness& Scene() { return *m_scene; }
    Runtime& Rt() { return m_scene->Rt(); }
    CaptureLogSink& Log() { return m_scene->Log(); }
    DeviceInput& Device() { return *m_device; }
    // Presses, taps and drags through DeviceInput; each step runs one frame.
    PointerScript& Pointer() { return *m_pointer; }

    bool LoadScene(std::string_view name) { return m_scene->LoadScene(name); }
    bool LoadScene(int index) { return m_scene->LoadScene(index); }
    void Frame(double seconds = -1.0) { m_scene->Frame(seconds); }
    void RunFrames(int n) { m_scene->RunFrames(n); }
    void RunSeconds(double s) { m_scene->RunSeconds(s); }
    // A copy of the template at `position`, started by one frame (a failed load fails the test).
    GameObject& Place(std::string_view templatePath, Vector3 position);

private:
    std::unique_ptr<SceneHarness> m_scene;
    DeviceInput* m_device = nullptr;
    std::unique_ptr<PointerScript> m_pointer;
};

}  // namespace engine::testing
