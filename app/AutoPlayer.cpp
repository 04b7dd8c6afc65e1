// Index of this file:
//   [SECTION] time
//   [SECTION] interface
//   [SECTION] the run
//   [SECTION] shooting

#include "AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "TargetSight.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/device/DeviceInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Reachability.h"
#include "engine/services/SimulatedAdvertising.h"
#include "engine/ui/PointerScript.h"
#include "game/input/InputManager.h"
#include "game/level/Coll_target.h"
#include "game/level/LevelPick.h"
#include "game/level/TimeCount.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace range {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Every screen, window and control the player reads or taps, by its path from a root of the
// scene (the names of the shipped content), and the scenes and weapons it knows by name.
namespace screen {
constexpr const char* kHomeScene = "Home";
constexpr const char* kSelectScene = "LevelSelection";
constexpr const char* kLevelScene = "Level";
constexpr const char* kPlay = "Canvas/Play";
constexpr const char* kLevelButtons = "Canvas/Levels/";  // followed by the level's number
constexpr const char* kBriefing = "Canvas/Information_pop";
constexpr const char* kBriefingOk = "Canvas/Information_pop/Panel/OK";
constexpr const char* kComplete = "Canvas/LevelComplate_pop";
constexpr const char* kCompleteNormal = "Canvas/LevelComplate_pop/Panel/Normal";
constexpr const char* kCompleteNext = "Canvas/LevelComplate_pop/Panel/Normal/Next";
constexpr const char* kCompleteHome = "Canvas/LevelComplate_pop/Panel/Normal/Home";
constexpr const char* kCompleteFinal = "Canvas/LevelComplate_pop/Panel/Final";
constexpr const char* kFailed = "Canvas/Levelfail_pop";
constexpr const char* kFailedHome = "Canvas/Levelfail_pop/Panel/Home";
constexpr const char* kNoInternet = "Canvas/NoInternet_pop";
constexpr const char* kNoInternetOk = "Canvas/NoInternet_pop/Panel/OK";
constexpr const char* kOffer = "Canvas/Continues_pop";
constexpr const char* kOfferWatch = "Canvas/Continues_pop/Panel/Watch";
constexpr const char* kOfferDecline = "Canvas/Continues_pop/Panel/NoThanks";
constexpr const char* kPause = "Canvas/Pause_pop";
constexpr const char* kPauseResume = "Canvas/Pause_pop/Panel/Resume";
constexpr const char* kFire = "Canvas/HUD/Fire";
constexpr const char* kAim = "Canvas/HUD/Aim";
constexpr const char* kSwitch = "Canvas/HUD/Switch";
constexpr const char* kReload = "Canvas/HUD/Reload";
constexpr const char* kAdClose = "Service Screens/Card/Close";
// Shown in place of play when the level's content cannot be built.
constexpr const char* kLoadError = "LevelLoadError";
constexpr const char* kLoadErrorHome = "LevelLoadError/Backdrop/Panel/Home";
constexpr const char* kFarWeapon = "Sniper";
constexpr const char* kNearWeapon = "Pistol";
}  // namespace screen

// Waits, in seconds of real (unscaled) time, so that the player acts alike at any frame rate.
// Each is a whole number of frames at 60 Hz, and a wait ends on the frame nearest its end.
constexpr double kAfterAdClosed = 0.05;
// For a window just shown or closed to settle.
constexpr double kAfterWindowChanged = 0.08;
// For a tapped button's screen to follow (a scene to load, a window to open).
constexpr double kAfterTap = 0.17;
constexpr double kAfterLevelEnded = 0.33;
constexpr double kAfterAimToggled = 0.33;
// For a new weapon to come out before it is fired.
constexpr double kAfterWeaponChanged = 0.75;
constexpr double kAfterReloadPressed = 0.03;
// A rewarded video that has not come this long after the press is asked for again.
constexpr double kWatchAgain = 2.0;
// A fire tap that has not fired after kFireSeconds was not taken (the weapon was cooling down,
// reloading or clicking empty); a shot that has not counted a target more than kShotSeconds
// after the tap missed.
constexpr double kFireSeconds = 0.05;
constexpr double kShotSeconds = 0.2;
// How far ahead a moving target is led: the time the shot takes to leave after the tap.
constexpr float kLeadSeconds = 2.0f / 60.0f;

constexpr int kLookFinger = 0;
// Most pixels the look finger moves in one frame, so the view never jumps past a target. The
// drag is counted in frames on purpose, unlike the waits: each step reads where the view came to
// and corrects from there, so it settles at any frame rate.
constexpr float kMaxDragPixels = 60.0f;
constexpr int kShotsPerTarget = 3;
// Times the line of fire may meet something else first before another target is chosen.
constexpr int kBlockedShots = 6;
// A deliberate miss: aimed this near its chosen line, which has no target within kWideCone of
// it; fired only while no target is within kSpreadCone of the view, wider than any spread of
// the weapons and the look's tolerance together.
constexpr float kWideTolerance = 1.0f;
constexpr float kWideCone = 7.0f;
constexpr float kSpreadCone = 5.0f;

float Yaw(Vector3 f) {
    return std::atan2(f.x, f.z) * engine::Mathf::kRad2Deg;
}
// Positive when looking down, as a turn about the right axis is.
float Pitch(Vector3 f) {
    return -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * engine::Mathf::kRad2Deg;
}

// The keyboard's reload key as the player has set it (the controls screen changes it).
engine::KeyCode ReloadKey() {
    if (Korvex::InputManager::Instance()) {
        if (const auto reload =
                Korvex::InputManager::GetAxisConfiguration("KeyboardAndMouse", "Reload");
            reload && reload->positive != engine::KeyCode::None) {
            return reload->positive;
        }
    }
    return engine::KeyCode::R;
}

}  // namespace

std::string LevelReport::ToJson() const {
    return engine::Format(
        "{{\"level\": {0}, \"result\": \"{1}\", \"bullets\": {2}, \"targets\": {3}, "
        "\"seconds\": {4:.2f}, \"continues\": {5}, \"misses\": {6}}}",
        level, result, bulletsFired, targetsHit, seconds, continuesUsed, misses);
}

AutoPlayer::AutoPlayer(engine::Runtime& runtime, engine::DeviceInput& input,
                       AutoplayOptions options, std::function<void(const LevelReport&)> report)
    : m_runtime(runtime), m_input(input), m_options(options), m_report(std::move(report)) {
    if (m_options.firstLevel > 0) {
        m_level = m_options.firstLevel;
    }
    m_missesLeft = m_options.missShots;
}

// =================================================================================================
// [SECTION] time

double AutoPlayer::Now() const {
    return m_runtime.GetTime().unscaledTime;
}

// Both round to the nearest frame, as the waits do: a time that falls between two frames is
// taken to have passed on the nearer one.
bool AutoPlayer::AtLeast(double since, double seconds) const {
    return Now() - since > seconds - 0.5 * m_runtime.GetTime().unscaledDeltaTime;
}

bool AutoPlayer::MoreThan(double since, double seconds) const {
    return Now() - since > seconds + 0.5 * m_runtime.GetTime().unscaledDeltaTime;
}

// =================================================================================================
// [SECTION] interface

bool AutoPlayer::Shown(const std::string& path) const {
    GameObject* go = GameObject::Find(path);
    return go && go->ActiveInHierarchy();
}

bool AutoPlayer::TapButton(const std::string& path) {
    Vector2 centre;
    if (!engine::PointerScript::Locate(path, centre)) {
        return false;
    }
    // A fresh finger each time, so no press is taken for the last one's drag.
    m_tapFinger = m_tapFinger >= 9 ? 1 : m_tapFinger + 1;
    m_input.TouchBegan(m_tapFinger, centre);
    m_tapping = true;
    return true;
}

bool AutoPlayer::AdCardShown() const {
    const auto* ads = m_runtime.GetModule<engine::SimulatedAdvertising>();
    return ads && ads->Screen().card != engine::AdScreenState::Card::None;
}

// An advertisement covers the screen: wait until it may be closed (a rewarded video until its
// reward), then close it.
bool AutoPlayer::HandleAdCard() {
    const auto* ads = m_runtime.GetModule<engine::SimulatedAdvertising>();
    if (!ads || ads->Screen().card == engine::AdScreenState::Card::None) {
        return false;
    }
    if (ads->SecondsUntilClosable() <= 0.0 && ads->RewardCountdown() <= 0.0) {
        TapButton(screen::kAdClose);
        Wait(kAfterAdClosed);
    }
    return true;
}

// =================================================================================================
// [SECTION] the run

bool AutoPlayer::BeforeFrame() {
    ++m_frames;
    if (m_keyHeld != engine::KeyCode::None) {
        m_input.KeyUp(m_keyHeld);
        m_keyHeld = engine::KeyCode::None;
    }
    if (m_tapping) {
        m_input.TouchEnded(m_tapFinger);
        m_tapping = false;
        return !Done();
    }
    // A wait ends on the frame nearest its end, whatever the frame rate.
    const double frame = m_runtime.GetTime().unscaledDeltaTime;
    if (m_waitSeconds > 0.5 * frame) {
        m_waitSeconds -= frame;
        return !Done();
    }
    if ((m_phase == Phase::Loading || m_phase == Phase::Briefing || m_phase == Phase::Play) &&
        LeftUnplayable()) {
        return !Done();
    }
    switch (m_phase) {
        case Phase::Home:
            Home();
            break;
        case Phase::Select:
            Select();
            break;
        case Phase::Loading:
            if (engine::SceneManager::GetActiveScene().name == screen::kLevelScene &&
                Shown(screen::kBriefing)) {
                m_phase = Phase::Briefing;
                Wait(kAfterWindowChanged);
            }
            break;
        case Phase::Briefing:
            Briefing();
            break;
        case Phase::Play:
            Play();
            break;
        case Phase::Video:
            Video();
            break;
        case Phase::Finish:
            Finish();
            break;
        case Phase::Done:
            break;
    }
    return !Done();
}

void AutoPlayer::Home() {
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    if (scene == screen::kSelectScene) {
        m_phase = Phase::Select;
        Wait(kAfterTap);
        return;
    }
    if (scene == screen::kHomeScene && !HandleAdCard() && TapButton(screen::kPlay)) {
        Wait(kAfterTap);
    }
}

void AutoPlayer::Select() {
    if (engine::SceneManager::GetActiveScene().name != screen::kSelectScene || HandleAdCard()) {
        return;
    }
    int newest = 0;
    bool wantedOpen = false;
    for (LevelPick* pick : engine::FindObjectsOfType<LevelPick>(true)) {
        if (pick->available) {
            newest = std::max(newest, pick->levelNumber);
        }
        if (pick->levelNumber == m_level && pick->available) {
            wantedOpen = true;
        }
    }
    if (m_options.firstLevel == 0) {
        // Each time the newest open level, until playing it opened nothing new.
        if (newest == 0 || newest == m_lastPlayed) {
            m_phase = Phase::Done;
            return;
        }
        m_level = newest;
        wantedOpen = true;
    }
    if (!wantedOpen) {
        m_report(LevelReport{m_level, "locked", 0, 0, 0.0, 0});
        if (m_level >= m_options.lastLevel) {
            m_phase = Phase::Done;
        } else {
            ++m_level;
        }
        return;
    }
    if (TapButton(screen::kLevelButtons + std::to_string(m_level))) {
        m_phase = Phase::Loading;
        Wait(kAfterTap);
    }
}

void AutoPlayer::Briefing() {
    if (!Shown(screen::kBriefing)) {
        return;
    }
    if (TapButton(screen::kBriefingOk)) {
        m_phase = Phase::Play;
        Wait(kAfterTap);
        m_continues = 0;
        m_levelOver = false;
        m_target = nullptr;
        m_lookDown = false;
        m_stableFrames = 0;
        m_shotPending = false;
        m_misses = 0;
        m_wideDirection = Vector3::Zero();
        m_levelStart = m_runtime.GetTime().gameTime;
    }
}

void AutoPlayer::EndLevel(const char* result) {
    LiftLookFinger();
    m_levelOver = true;
    m_lastPlayed = Utils_::Level - (std::string(result) == "complete" ? 1 : 0);
    m_report(LevelReport{m_level, result, Ui_Man::bb_count, Ui_Man::tt_count,
                         m_runtime.GetTime().gameTime - m_levelStart, m_continues, m_misses});
    m_phase = Phase::Finish;
    Wait(kAfterLevelEnded);
}

bool AutoPlayer::LeftUnplayable() {
    if (engine::SceneManager::GetActiveScene().name != screen::kLevelScene ||
        !Shown(screen::kLoadError)) {
        return false;
    }
    LiftLookFinger();
    m_report(LevelReport{m_level, "unplayable", 0, 0, 0.0, 0});
    TapButton(screen::kLoadErrorHome);
    // Choosing the newest open level would choose this one again.
    if (m_options.firstLevel == 0 || m_level >= m_options.lastLevel) {
        m_phase = Phase::Done;
    } else {
        ++m_level;
        m_phase = Phase::Home;
    }
    Wait(kAfterTap);
    return true;
}

void AutoPlayer::Play() {
    if (HandleAdCard()) {
        LiftLookFinger();
        return;
    }
    if (Shown(screen::kComplete)) {
        EndLevel("complete");
        return;
    }
    if (Shown(screen::kFailed)) {
        EndLevel("failed");
        return;
    }
    if (Shown(screen::kNoInternet)) {
        // The video cannot come; say no to the offer behind the notice.
        LiftLookFinger();
        TapButton(screen::kNoInternetOk);
        m_options.takeContinues = false;
        Wait(kAfterWindowChanged);
        return;
    }
    if (Shown(screen::kOffer)) {
        LiftLookFinger();
        if (m_options.takeContinues) {
            TapButton(screen::kOfferWatch);
            m_watchPressedAt = Now();
            m_phase = Phase::Video;
            Wait(kAfterTap);
        } else {
            TapButton(screen::kOfferDecline);
            Wait(kAfterTap);
        }
        return;
    }
    if (Shown(screen::kPause)) {
        TapButton(screen::kPauseResume);
        return;
    }
    Shoot();
}

void AutoPlayer::Video() {
    if (HandleAdCard()) {
        return;
    }
    // The reward closed the offer (or the video never came and the offer is still there).
    if (!Shown(screen::kOffer)) {
        ++m_continues;
        m_phase = Phase::Play;
        Wait(kAfterWindowChanged);
        return;
    }
    if (Shown(screen::kNoInternet)) {
        m_phase = Phase::Play;
        return;
    }
    // Still loading: press again after a while.
    if (MoreThan(m_watchPressedAt, kWatchAgain)) {
        m_watchPressedAt = Now();
        TapButton(screen::kOfferWatch);
    }
}

void AutoPlayer::Finish() {
    if (HandleAdCard()) {
        return;
    }
    if (Shown(screen::kCompleteNormal)) {
        const bool more = m_options.firstLevel == 0 || m_level < m_options.lastLevel;
        if (more && m_options.firstLevel > 0) {
            ++m_level;
        }
        TapButton(more ? screen::kCompleteNext : screen::kCompleteHome);
        if (!more) {
            m_phase = Phase::Done;
            return;
        }
        if (m_options.firstLevel == 0) {
            m_level = Utils_::Level;
        }
        m_phase = Phase::Loading;
        Wait(kAfterTap);
        return;
    }
    if (Shown(screen::kCompleteFinal)) {
        m_phase = Phase::Done;
        return;
    }
    if (Shown(screen::kFailed)) {
        // Move on: the next level is locked unless it was opened before, which the level select
        // reports.
        TapButton(screen::kFailedHome);
        if (m_options.firstLevel > 0) {
            if (m_level >= m_options.lastLevel) {
                m_phase = Phase::Done;
                return;
            }
            ++m_level;
        }
        m_phase = Phase::Home;
        Wait(kAfterLevelEnded);
    }
}

// =================================================================================================
// [SECTION] shooting

GameObject* AutoPlayer::PickTarget(Vector3& aimPoint) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return nullptr;
    }
    const Vector3 from = camera->GetTransform().Position();
    const Vector3 forward = camera->GetTransform().Forward();
    GameObject* best = nullptr;
    float bestAngle = std::numeric_limits<float>::max();
    for (Coll_target* t : engine::FindObjectsOfType<Coll_target>()) {
        if (t->iscoll) {
            continue;
        }
        GameObject& go = t->GetGameObject();
        Vector3 point;
        float radius = 0.0f;
        TargetAimPoint(go, point, radius);
        if (!TargetVisible(go, point)) {
            continue;
        }
        // The one the view has to turn least for, of those seen whole if there are any.
        const float angle = Vector3::Angle(forward, point - from) +
                            (TargetWhollyVisible(go, point, radius) ? 0.0f : 360.0f);
        if (angle < bestAngle) {
            bestAngle = angle;
            best = &go;
            aimPoint = point;
        }
    }
    return best;
}

void AutoPlayer::LiftLookFinger() {
    if (m_lookDown) {
        m_input.TouchEnded(kLookFinger);
        m_lookDown = false;
    }
}

bool AutoPlayer::ChooseWeapon(float distance) {
    Ui_Man* man = engine::FindObjectOfType<Ui_Man>();
    if (!man || man->gun_list.empty()) {
        return false;
    }
    // The sniper rifle for the far ranges, the pistol for the rest.
    const char* wanted = distance > 22.0f ? screen::kFarWeapon : screen::kNearWeapon;
    const auto current = man->gun_list[static_cast<size_t>(man->igun)];
    if (!current || current->Name() == wanted) {
        return false;
    }
    bool exists = false;
    for (const auto& g : man->gun_list) {
        exists = exists || (g && g->Name() == wanted);
    }
    if (!exists) {
        return false;
    }
    LiftLookFinger();
    // Weapons change only while not looking down the sight.
    TapButton(man->not_change ? screen::kSwitch : screen::kAim);
    Wait(kAfterWeaponChanged);
    return true;
}

void AutoPlayer::DragTowards(Vector3 point, float tolerance) {
    const engine::Camera* camera = engine::Camera::Main();
    const Vector3 forward = camera->GetTransform().Forward();
    const Vector3 want = (point - camera->GetTransform().Position()).Normalized();
    const float yawNow = Yaw(forward);
    const float pitchNow = Pitch(forward);
    // Learn how far the view turns per pixel from the last move.
    if (m_lookDown && std::fabs(m_lastDx) > 1.0f) {
        const float turned = engine::Mathf::DeltaAngle(m_lastYaw, yawNow);
        if (std::fabs(turned) > 0.01f) {
            m_degPerPixelX = std::clamp(turned / m_lastDx, -5.0f, 5.0f);
        }
    }
    if (m_lookDown && std::fabs(m_lastDy) > 1.0f) {
        const float turned = pitchNow - m_lastPitch;
        if (std::fabs(turned) > 0.01f) {
            m_degPerPixelY = std::clamp(turned / m_lastDy, -5.0f, 5.0f);
        }
    }
    const float errYaw = engine::Mathf::DeltaAngle(yawNow, Yaw(want));
    const float errPitch = Pitch(want) - pitchNow;
    m_lastYaw = yawNow;
    m_lastPitch = pitchNow;
    if (std::fabs(errYaw) < tolerance && std::fabs(errPitch) < tolerance) {
        ++m_stableFrames;
        m_lastDx = m_lastDy = 0.0f;
        LiftLookFinger();
        return;
    }
    m_stableFrames = 0;
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    if (!m_lookDown) {
        m_lookAt = {w * 0.5f, h * 0.5f};
        m_input.TouchBegan(kLookFinger, m_lookAt);
        m_lookDown = true;
        m_lastDx = m_lastDy = 0.0f;
        return;
    }
    const auto step = [](float error, float perPixel) {
        if (std::fabs(perPixel) < 1e-4f) {
            return 0.0f;
        }
        return std::clamp(0.85f * error / perPixel, -kMaxDragPixels, kMaxDragPixels);
    };
    const float dx = step(errYaw, m_degPerPixelX);
    const float dy = step(errPitch, m_degPerPixelY);
    Vector2 next{m_lookAt.x + dx, m_lookAt.y + dy};
    // Keep the finger in the middle of the screen, clear of the buttons at the edges.
    if (next.x < w * 0.2f || next.x > w * 0.8f || next.y < h * 0.25f || next.y > h * 0.75f) {
        LiftLookFinger();
        return;
    }
    m_input.TouchMoved(kLookFinger, next);
    m_lookAt = next;
    m_lastDx = dx;
    m_lastDy = dy;
}

// After a fire tap: false while it is still to be seen whether the shot fired and what it hit.
// Only a shot that fired (the level's bullet count rose) and counted no target is a miss; a tap
// that fired nothing is neither a shot nor a miss, and the next one goes as if it had not been.
bool AutoPlayer::ShotSettled() {
    if (Ui_Man::tt_count > m_targetsBeforeShot) {
        // A hit, even of a shot meant to go wide: that one is fired again elsewhere.
        m_shotPending = false;
        m_shotsAtTarget = 0;
        return true;
    }
    if (Ui_Man::bb_count == m_bulletsBeforeShot) {
        if (!AtLeast(m_shotTappedAt, kFireSeconds)) {
            return false;
        }
        m_shotPending = false;
        return true;
    }
    if (!MoreThan(m_shotTappedAt, kShotSeconds)) {
        return false;
    }
    m_shotPending = false;
    ++m_misses;
    if (m_shotWide) {
        --m_missesLeft;
    } else if (++m_shotsAtTarget >= kShotsPerTarget) {
        m_target = nullptr;
        m_shotsAtTarget = 0;
    }
    return true;
}

// An empty magazine with level bullets and spare cartridges left: reload, by the reload key,
// or by touch alone with the on-screen reload control or the fire press on the empty
// magazine. True while reloading.
bool AutoPlayer::Reload() {
    Ui_Man* man = engine::FindObjectOfType<Ui_Man>();
    if (!man || man->gun_list.empty()) {
        return false;
    }
    const auto gun = man->gun_list[static_cast<size_t>(man->igun)];
    const auto* reload = gun ? gun->GetComponent<Korvex::WeaponReloadSystem>() : nullptr;
    if (!reload) {
        return false;
    }
    if (reload->IsReloading()) {
        return true;
    }
    if (!reload->BulletsIsEmpty() || reload->ClipsIsEmpty() || man->Total_buttlets <= 0) {
        return false;
    }
    LiftLookFinger();
    if (!m_options.touchOnly) {
        m_keyHeld = ReloadKey();
        m_input.KeyDown(m_keyHeld);
    } else if (!TapButton(screen::kReload)) {
        // Taken only once the weapon's cool-down is over; until then the press is pressed again.
        TapButton(screen::kFire);
    }
    Wait(kAfterReloadPressed);
    return true;
}

void AutoPlayer::Fire(bool wide) {
    m_bulletsBeforeShot = Ui_Man::bb_count;
    m_targetsBeforeShot = Ui_Man::tt_count;
    m_shotWide = wide;
    m_blockedShots = 0;
    m_shotPending = true;
    m_shotTappedAt = Now();
    m_stableFrames = 0;
    TapButton(screen::kFire);
}

// A deliberate miss: turn to the nearest line (down at the ground or up at the sky, ahead or
// to a side) that no target, nor a target beside one, comes near, and fire along it. False
// when there is no such line; then the shot goes at a target.
bool AutoPlayer::ShootWide() {
    const engine::Camera* camera = engine::Camera::Main();
    const Vector3 from = camera->GetTransform().Position();
    const Vector3 forward = camera->GetTransform().Forward();
    if (m_wideDirection == Vector3::Zero() || !LineOfFireClear(from, m_wideDirection, kWideCone)) {
        m_wideDirection = Vector3::Zero();
        float nearest = std::numeric_limits<float>::max();
        const float yaw = Yaw(forward);
        for (const float turn :
             {0.0f, 20.0f, -20.0f, 45.0f, -45.0f, 90.0f, -90.0f, 135.0f, -135.0f, 180.0f}) {
            for (const float pitch : {30.0f, -30.0f, 50.0f, -50.0f}) {
                const float y = (yaw + turn) * engine::Mathf::kDeg2Rad;
                const float p = pitch * engine::Mathf::kDeg2Rad;
                const Vector3 line(std::sin(y) * std::cos(p), -std::sin(p),
                                   std::cos(y) * std::cos(p));
                const float angle = Vector3::Angle(forward, line);
                if (angle < nearest && LineOfFireClear(from, line, kWideCone)) {
                    nearest = angle;
                    m_wideDirection = line;
                }
            }
        }
        m_stableFrames = 0;
        if (m_wideDirection == Vector3::Zero()) {
            return false;
        }
    }
    DragTowards(from + m_wideDirection * 50.0f, kWideTolerance);
    if (m_stableFrames >= 2 && !m_lookDown) {
        if (LineOfFireClear(from, forward, kSpreadCone)) {
            Fire(true);
        } else {
            // A target moved into the way: choose again.
            m_wideDirection = Vector3::Zero();
            m_stableFrames = 0;
        }
    }
    return true;
}

void AutoPlayer::Shoot() {
    Ui_Man* man = engine::FindObjectOfType<Ui_Man>();
    const engine::Camera* camera = engine::Camera::Main();
    if (!man || !camera || man->Total_target <= 0) {
        return;
    }
    // A shot is on its way: wait to see whether it fired and what it hit.
    if (m_shotPending && !ShotSettled()) {
        return;
    }
    if (Reload()) {
        return;
    }
    if (m_missesLeft > 0 && ShootWide()) {
        return;
    }
    Vector3 point;
    GameObject* target = m_target.Get();
    if (target) {
        const Coll_target* marker = target->GetComponent<Coll_target>();
        float radius = 0.0f;
        TargetAimPoint(*target, point, radius);
        if (!marker || marker->iscoll || !TargetVisible(*target, point)) {
            target = nullptr;
        }
    }
    if (!target) {
        target = PickTarget(point);
        m_target = target;
        m_shotsAtTarget = 0;
        m_blockedShots = 0;
        m_stableFrames = 0;
        if (!target) {
            return;
        }
    }
    // Lead a moving target by the frames the shot takes to leave. Its speed is known only from
    // where the same target was one frame before: a sample from before a wait, or of another
    // target, would make a slow target fast.
    const double frameTime = m_runtime.GetTime().deltaTime;
    const bool sampled =
        m_sampledTarget.Get() == target && m_sampleFrame == m_frames - 1 && frameTime > 0.0;
    const Vector3 velocity =
        sampled ? (point - m_lastTargetPoint) / static_cast<float>(frameTime) : Vector3::Zero();
    m_lastTargetPoint = point;
    m_sampledTarget = target;
    m_sampleFrame = m_frames;
    const bool moving = velocity.Magnitude() > 0.05f && velocity.Magnitude() < 20.0f;
    const Vector3 aim = moving ? point + velocity * kLeadSeconds : point;

    const float distance = Vector3::Distance(camera->GetTransform().Position(), point);
    if (ChooseWeapon(distance)) {
        return;
    }
    // Look down the sight for the long shots, where the hip's spread would miss.
    const bool wantSight = distance > 14.0f;
    if (wantSight != Ui_Man::isaim) {
        LiftLookFinger();
        TapButton(screen::kAim);
        Wait(kAfterAimToggled);
        return;
    }
    float radius = 0.0f;
    Vector3 unused;
    TargetAimPoint(*target, unused, radius);
    // Each time the line of fire turned out to meet something else first (another target, or
    // the edge of what hides part of this one), aim nearer the middle.
    const float tolerance =
        std::max(0.04f, std::ldexp(0.35f * std::atan2(radius, distance) * engine::Mathf::kRad2Deg,
                                   -m_blockedShots));
    DragTowards(aim, tolerance);
    if (m_stableFrames >= (moving ? 1 : 2) && !m_lookDown) {
        if (LineOfFireMeets(*target)) {
            Fire(false);
        } else if (++m_blockedShots > kBlockedShots) {
            m_target = nullptr;
        } else {
            m_stableFrames = 0;
        }
    }
}

bool ParseLevelRange(const std::string& text, int& first, int& last) {
    int a = 0, b = 0;
    char dash = 0, rest = 0;
    const int n = std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &rest);
    if (n == 1) {
        b = a;
    } else if (n != 3 || dash != '-') {
        return false;
    }
    if (a < 1 || b < a) {
        return false;
    }
    first = a;
    last = b;
    return true;
}

std::unique_ptr<AutoPlayer> StartAutoplay(engine::Runtime& runtime, engine::DeviceInput& input,
                                          AutoplayOptions options) {
    engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    return std::make_unique<AutoPlayer>(runtime, input, options, [](const LevelReport& r) {
        std::printf("%s\n", r.ToJson().c_str());
        std::fflush(stdout);
    });
}

}  // namespace range
