/*
 * Reads and sets the current runtime's TimeState, which is looked up afresh on each call, so a
 * runtime must be current. The clocks stay in double and are narrowed to float only on return.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace engine {

namespace {
TimeState& T() {
    return Runtime::Current().GetTime();
}
}  // namespace

// Unlike GameTime this does not look at inFixedStep: whoever runs a physics step has to store the
// step length in deltaTime.
float Time::DeltaTime() {
    return static_cast<float>(T().deltaTime);
}
float Time::UnscaledDeltaTime() {
    return static_cast<float>(T().unscaledDeltaTime);
}
float Time::FixedDeltaTime() {
    return static_cast<float>(T().fixedDeltaTime);
}
void Time::SetFixedDeltaTime(double seconds) {
    // Zero, negative and NaN lengths leave the old value in place.
    if (seconds > 0.0) {
        T().fixedDeltaTime = seconds;
    }
}
// Inside a physics step game time reads as the time of that step.
float Time::GameTime() {
    const TimeState& t = T();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.gameTime);
}
float Time::UnscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
float Time::FixedTime() {
    return static_cast<float>(T().fixedTime);
}
float Time::RealtimeSinceStartup() {
    return static_cast<float>(T().realtimeSinceStartup);
}
float Time::TimeScale() {
    return static_cast<float>(T().timeScale);
}
void Time::SetTimeScale(float scale) {
    // Zero is allowed and stops game time; -0.5 becomes 0.
    T().timeScale = scale < 0.0f ? 0.0f : scale;
}
float Time::MaximumDeltaTime() {
    return static_cast<float>(T().maximumDeltaTime);
}
void Time::SetMaximumDeltaTime(float seconds) {
    if (seconds > 0.0f) {
        T().maximumDeltaTime = seconds;
    }
}
int Time::FrameCount() {
    return static_cast<int>(T().frameCount);
}
bool Time::InFixedTimeStep() {
    return T().inFixedStep;
}

}  // namespace engine
