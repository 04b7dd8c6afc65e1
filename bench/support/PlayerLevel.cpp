/*
 * Boots the runtime headless, brings the level scene into play and then steps it one simulated
 * frame at a time, timing the logic part of each. The constructor does the whole set-up in a fixed
 * order: modules, home scene, level scene, 60 frames to settle, then a finger put down. After that
 * LookFrame restores the run's budget, moves the finger and ticks. Two small modules share the
 * `LogicClock`: one stamps the start, the other writes the elapsed seconds, so `logic.seconds`
 * holds the latest frame's value only.
 */
#include "support/PlayerLevel.h"

#include <cmath>

#include "EngineSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/core/SceneManager.h"
#include "engine/device/DeviceInput.h"
#include "game/level/TimeCount.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"

namespace bench {

namespace {

using namespace engine;

class LogicStart final : public RuntimeModule {
public:
    explicit LogicStart(LogicClock& clock) : m_clock(clock) {}
    void OnFrameStart() override { m_clock.start = LogicClock::Clock::now(); }

private:
    LogicClock& m_clock;
};

class LogicEnd final : public RuntimeModule {
public:
    explicit LogicEnd(LogicClock& clock) : m_clock(clock) {}
    void OnRender() override {
        m_clock.seconds =
            std::chrono::duration<double>(LogicClock::Clock::now() - m_clock.start).count();
    }

private:
    LogicClock& m_clock;
};

}  // namespace

PlayerLevel::PlayerLevel(int level, bool withPlayer, const std::filesystem::path& contentDir,
                         const std::filesystem::path& dataDir,
                         const std::function<void(engine::Runtime&)>& addRenderer) {
    Log::SetConsoleEnabled(false);
    range::RegisterAllTypes();
    RuntimeOptions o;
    o.contentDir = contentDir;
    o.dataDir = dataDir;
    o.clock = std::make_unique<SimulatedClock>();
    // Taken before the options are moved away; Frame advances the clock through this pointer while
    // the runtime holds it.
    clock = static_cast<SimulatedClock*>(o.clock.get());
    rt = std::make_unique<Runtime>(std::move(o));
    // Modules run in the order they were added: the end mark renders first, the start mark
    // starts its frame last.
    rt->AddModule(std::make_unique<LogicEnd>(logic));
    // The flag is true only when the caller passed no renderer of its own.
    range::InstallModules(*rt, !addRenderer);
    if (addRenderer) {
        addRenderer(*rt);
    }
    rt->AddModule(std::make_unique<LogicStart>(logic));
    input = rt->GetModule<DeviceInput>();
    rt->Scenes().LoadNow(rt->Settings().SceneIndexOf("Scenes/Home"));
    Frame();
    // Set before the level scene loads, so its objects find the chosen level when they start.
    range::Utils_::Level = level;
    rt->Scenes().LoadNow(rt->Settings().SceneIndexOf("Scenes/Level"));
    Frame();
    if (!withPlayer) {
        Destroy(GameObject::Find("Player"));
    }
    // Looked up only after the level has loaded and run a frame. Hold writes through both
    // pointers, so both objects must exist.
    ui = FindObjectOfType<range::Ui_Man>();
    countdown = FindObjectOfType<range::TimeCount>();
    ui->info_ok();
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    // A finger on the open view, away from every button.
    input->TouchBegan(0, Finger(0));
    Frame();
}

PlayerLevel::~PlayerLevel() {
    rt.reset();
}

// A circle of radius 120 around (640, 300): i = 0 gives (760, 300) and i = 16 about (640, 420). 64
// steps of 0.098 make 6.27 radians, just short of a full turn, so the wrap from 63 to 0 is no
// visible jump.
Vector2 PlayerLevel::Finger(int i) {
    const float a = static_cast<float>(i % 64) * 0.098f;
    return Vector2{640.0f, 300.0f} + Vector2{std::cos(a), std::sin(a)} * 120.0f;
}

void PlayerLevel::Frame() {
    clock->Advance(1.0 / 60.0);
    rt->Tick();
}

void PlayerLevel::Hold() {
    countdown->timer = 45.0f;
    ui->Total_buttlets = 30;
    ui->Total_target = 24;
}

// The move is queued before the tick so that this frame handles it. It continues touch 0, which
// the constructor began.
void PlayerLevel::LookFrame(int i) {
    Hold();
    input->TouchMoved(0, Finger(i));
    Frame();
}

}  // namespace bench
