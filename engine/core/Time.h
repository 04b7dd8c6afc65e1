#pragma once

#include <cstdint>

namespace engine {

// The runtime's clocks for the current frame. Game time and the frame delta are scaled by the
// time scale; inside a physics step the frame delta reads as the physics step length.
struct TimeState {
    double realtimeSinceStartup = 0.0;  // from the clock, unscaled and unclamped
    double unscaledTime = 0.0;          // sum of unscaled (clamped) frame deltas
    double unscaledDeltaTime = 0.0;
    double gameTime = 0.0;  // scaled
    double deltaTime = 0.0;
    double fixedTime = 0.0;  // game time at the current or last physics step
    double fixedDeltaTime = 0.02;
    double timeScale = 1.0;
    // A frame longer than this (a stall, a debugger pause) counts as this long.
    double maximumDeltaTime = 1.0 / 3.0;
    int maxPhysicsStepsPerFrame = 8;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

// Static access to the time of the current runtime.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    // Kept in double precision: a float 1/60 is longer than a 1/60 s frame, and the step
    // would fall behind the frames at once.
    static void SetFixedDeltaTime(double seconds);
    static float GameTime();
    static float UnscaledTime();
    static float FixedTime();
    static float RealtimeSinceStartup();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static int FrameCount();
    static bool InFixedTimeStep();
};

}  // namespace engine
