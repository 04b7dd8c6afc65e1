#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/math/Vector2.h"

namespace engine {
class DeviceInput;
class Runtime;
class SimulatedClock;
}  // namespace engine

namespace range {
class TimeCount;
class Ui_Man;
}  // namespace range

namespace bench {

// Wall-clock time between the last module's frame start and the first module's render step:
// a frame's game logic and physics.
struct LogicClock {
    using Clock = std::chrono::steady_clock;
    Clock::time_point start;
    double seconds = 0.0;
};

// The level scene of the shipped content during play with the first-person player, headless on
// the simulated clock: the player at the firing line with the pistol in hand, the crosshair and
// the HUD, a finger circling on the view so the look runs every frame. The desktop benchmarks
// and the browser build's comparison measure the same thing with it. `addRenderer`, when given,
// adds a real renderer (and sets the screen's size) in place of the null one.
struct PlayerLevel {
    PlayerLevel(int level, bool withPlayer, const std::filesystem::path& contentDir,
                const std::filesystem::path& dataDir,
                const std::function<void(engine::Runtime&)>& addRenderer = {});
    ~PlayerLevel();
    PlayerLevel(const PlayerLevel&) = delete;
    PlayerLevel& operator=(const PlayerLevel&) = delete;

    static engine::Vector2 Finger(int i);
    void Frame();
    // Keeps the run going: time never runs out and no window opens while it is measured.
    void Hold();
    // A frame with the look finger one step further round its circle.
    void LookFrame(int i);

    LogicClock logic;
    engine::SimulatedClock* clock = nullptr;
    std::unique_ptr<engine::Runtime> rt;
    engine::DeviceInput* input = nullptr;
    range::Ui_Man* ui = nullptr;
    range::TimeCount* countdown = nullptr;
};

}  // namespace bench
