#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/device/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class DeviceInput;
class GameObject;
class Runtime;
}  // namespace engine

namespace range {

class Coll_target;

struct AutoplayOptions {
    // Levels to play in order; 0 and 0: each time the newest unlocked one, until none is new.
    int firstLevel = 0;
    int lastLevel = 0;
    // Take the continue offer (watch the rewarded video) or decline it.
    bool takeContinues = true;
    // The first this many shots go wide on purpose: a careless player, to reach the continue
    // offer. Each is fired where no target is in the line of fire, and only a shot that fired
    // and counted no target is one of them.
    int missShots = 0;
    // As on a phone: only touches on the screen (the on-screen controls and the look drag),
    // never a key or a mouse button. Without an on-screen reload control the weapon is reloaded
    // by the fire press on its empty magazine.
    bool touchOnly = false;
};

struct LevelReport {
    int level = 0;
    std::string result;  // "complete", "failed", "locked"
    int bulletsFired = 0;
    int targetsHit = 0;
    double seconds = 0.0;
    int continuesUsed = 0;
    int misses = 0;  // shots that fired and counted no target

    std::string ToJson() const;
};

// Plays the game the way a person would, through the device input alone: taps "Play", picks a
// level on the level select, dismisses the briefing, drags the view onto the nearest standing
// target, taps the fire button, reloads and changes weapons where a range needs it, takes or
// declines the continue offer (and sits through the rewarded video), closes advertisements and
// goes on to the next level. It reads the world to decide what to do, and never calls the
// game's code.
class AutoPlayer {
public:
    AutoPlayer(engine::Runtime& runtime, engine::DeviceInput& input, AutoplayOptions options,
               std::function<void(const LevelReport&)> report);

    // Decides this frame's input; call it before each frame. False once the run is over.
    bool BeforeFrame();
    bool Done() const { return m_phase == Phase::Done; }

private:
    enum class Phase { Home, Select, Loading, Briefing, Play, Video, Finish, Done };

    void Home();
    void Select();
    void Briefing();
    // A level whose content cannot be built: reported, and the player goes home and on.
    bool LeftUnplayable();
    void Play();
    void Video();
    void Finish();
    void EndLevel(const char* result);

    // Time: the waits and the shot's verdict are in seconds of real (unscaled) time.
    void Wait(double seconds) { m_waitSeconds = seconds; }
    double Now() const;
    // Whether at least, or more than, `seconds` have passed since the instant `since`.
    bool AtLeast(double since, double seconds) const;
    bool MoreThan(double since, double seconds) const;

    // Interface helpers: a tap is down on one frame, up on the next.
    bool Shown(const std::string& path) const;
    bool TapButton(const std::string& path);
    bool AdCardShown() const;
    bool HandleAdCard();

    // Shooting.
    void Shoot();
    bool ShotSettled();
    bool Reload();
    bool ShootWide();
    void Fire(bool wide);
    engine::GameObject* PickTarget(engine::Vector3& aimPoint);
    void DragTowards(engine::Vector3 point, float tolerance);
    void LiftLookFinger();
    bool ChooseWeapon(float distance);

    engine::Runtime& m_runtime;
    engine::DeviceInput& m_input;
    AutoplayOptions m_options;
    std::function<void(const LevelReport&)> m_report;

    Phase m_phase = Phase::Home;
    double m_waitSeconds = 0.0;  // to let pass before acting again
    bool m_tapping = false;
    engine::KeyCode m_keyHeld = engine::KeyCode::None;
    int m_tapFinger = 1;

    int m_level = 0;
    int m_lastPlayed = 0;
    int m_continues = 0;
    double m_levelStart = 0.0;
    bool m_levelOver = false;

    // Look: one finger dragging from the middle of the screen.
    bool m_lookDown = false;
    engine::Vector2 m_lookAt;
    float m_degPerPixelX = 0.15f;
    float m_degPerPixelY = 0.15f;
    float m_lastYaw = 0.0f;
    float m_lastPitch = 0.0f;
    float m_lastDx = 0.0f;
    float m_lastDy = 0.0f;
    // Frames in a row the view has held its aim: readings that agree, not a wait.
    int m_stableFrames = 0;

    engine::Ref<engine::GameObject> m_target;
    int m_shotsAtTarget = 0;
    int m_blockedShots = 0;
    int m_missesLeft = 0;
    int m_misses = 0;  // of this level
    // The shot on its way: the counters before the fire tap, whether it was meant to miss.
    int m_bulletsBeforeShot = 0;
    int m_targetsBeforeShot = 0;
    bool m_shotWide = false;
    bool m_shotPending = false;
    double m_shotTappedAt = 0.0;
    double m_watchPressedAt = 0.0;
    // Where the next deliberate miss goes; zero until one is chosen.
    engine::Vector3 m_wideDirection;
    // Frames so far: the moving target's speed is taken from two readings on adjacent frames.
    int m_frames = 0;
    // Where the target aimed at was on the frame numbered m_sampleFrame.
    engine::Vector3 m_lastTargetPoint;
    engine::Ref<engine::GameObject> m_sampledTarget;
    int m_sampleFrame = 0;
};

// Reads "N" or "A-B" (1 <= A <= B) as the levels for the autoplay player; false for anything
// else.
bool ParseLevelRange(const std::string& text, int& first, int& last);

// The autoplay player of a run: the phone online, so that a rewarded video can be watched,
// and one JSON line a level on the standard output.
std::unique_ptr<AutoPlayer> StartAutoplay(engine::Runtime& runtime, engine::DeviceInput& input,
                                          AutoplayOptions options);

}  // namespace range
