/*
 * Implements the world that the first-person tests run in: it starts the game harness on the test
 * content, loads a scene, optionally places a player, and then drives input and time. Time passes
 * through Frame, which the other running, tapping and placing helpers call, so the frame count and
 * the record of heard sounds stay in step with the game. The player accessors look the object up
 * by its name on each call and need a player to have been placed.
 */
#include "FpTestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Objects.h"
#include "engine/core/Prefab.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "game/player/FirstPersonTypes.h"

namespace Korvex::testing {

namespace {

// Called while m_game is being initialised, so the flags and the component types are in place
// before the harness exists and content is loaded.
engine::testing::HarnessOptions YardOptions() {
    // These are statics that outlive a world, so a value left by an earlier test would carry over
    // into this one.
    range::Ui_Man::isfire = false;
    range::Ui_Man::isaim = false;
    range::Ui_Man::istouch = true;
    range::Utils_::Level = 1;
    RegisterFirstPersonTypes(engine::TypeRegistry::Get());
    engine::TypeRegistry::Get()
        .Component<DeathCounter>("DeathCounter")
        .Operation("Count", &DeathCounter::Count);
    engine::testing::HarnessOptions options;
    options.contentDir = SR_FP_TEST_CONTENT_DIR;
    options.frameSeconds = FpWorld::kFrame;
    return options;
}

}  // namespace

FpWorld::FpWorld(std::string_view playerTemplate, std::string_view scene)
    : m_game(std::make_unique<engine::testing::GameHarness>(YardOptions())) {
    // The pad must land in slot 0, the one Stick writes to.
    EXPECT_EQ(Device().JoystickConnected("Test Pad"), 0);
    EXPECT_TRUE(m_game->LoadScene(scene)) << scene;
    if (!playerTemplate.empty()) {
        // Place runs a frame, so the copy gets its name after its first frame, and FrameIndex is
        // already 1 when a test with a player begins.
        Place(playerTemplate, {0.0f, kStandingY, 0.0f}).SetName("Player");
    }
}

FpWorld::~FpWorld() {
    range::Ui_Man::isfire = false;
    range::Ui_Man::isaim = false;
    range::Ui_Man::istouch = true;
}

void FpWorld::Frame() {
    m_game->Frame();
    // Counted before sampling, so the first frame is number 1.
    ++m_frame;
    for (const engine::AudioSource* source : m_listened) {
        std::vector<engine::AudioVoice> voices;
        source->CollectVoices(voices);
        for (const engine::AudioVoice& v : voices) {
            // A voice shows up in each frame it lasts, but its id is recorded once: one first
            // sampled in frame 3 and still playing in frame 5 gives a single entry, with frame 3.
            if (std::find(m_seen.begin(), m_seen.end(), v.id) == m_seen.end()) {
                m_seen.push_back(v.id);
                m_heard.push_back({m_frame, v.clip.get()});
            }
        }
    }
}

void FpWorld::RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
        Frame();
    }
}

void FpWorld::RunSeconds(double seconds) {
    // Adding a half rounds to the nearest frame. Without it, a quotient just under 150 for 3
    // seconds would be cut to 149.
    RunFrames(static_cast<int>(seconds / kFrame + 0.5));
}

// The condition is tested before each frame and once more after the last, so a condition that
// already holds costs no frame, and a limit of 5 allows 5 frames and 6 tests.
bool FpWorld::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        Frame();
    }
    return done();
}

engine::GameObject& FpWorld::Player() {
    return *engine::GameObject::Find("Player");
}
FPController& FpWorld::Controller() {
    return *Player().GetComponent<FPController>();
}
engine::CharacterController& FpWorld::Body() {
    return *Player().GetComponent<engine::CharacterController>();
}
engine::Transform& FpWorld::Eye() {
    return Controller().Camera()->GetTransform();
}
engine::Camera& FpWorld::Camera() {
    return *Controller().Camera();
}

void FpWorld::Stick(float h, float v) {
    Device().JoystickAxis(0, 0, h);
    Device().JoystickAxis(0, 1, v);
}

// Takes two frames in all, so the release has been processed too when it returns.
void FpWorld::Tap(engine::KeyCode key) {
    Hold(key);
    Frame();
    Let(key);
    Frame();
}

engine::GameObject& FpWorld::Place(std::string_view templatePath, engine::Vector3 position) {
    auto prefab = engine::Resources::Load<engine::Prefab>(templatePath);
    EXPECT_TRUE(prefab) << templatePath;
    engine::GameObject* placed =
        engine::Instantiate(*prefab, position, engine::Quaternion::Identity());
    // Our own frame, so that sounds started by the copy are heard.
    Frame();
    return *placed;
}

void FpWorld::Settle() {
    EXPECT_TRUE(RunUntil([this] { return Body().IsGrounded(); }));
    // 30 frames are 0.6 seconds.
    RunFrames(30);
}

void FpWorld::Listen(const engine::AudioSource& source) {
    // Only the pointer is kept, so the source must live as long as frames are run. A voice already
    // playing now is recorded at the next frame.
    m_listened.push_back(&source);
}

int FpWorld::CountHeard(std::string_view clipPath) const {
    const auto clip = Clip(clipPath);
    return static_cast<int>(std::count_if(m_heard.begin(), m_heard.end(),
                                          [&](const Heard& h) { return h.clip == clip.get(); }));
}

std::shared_ptr<engine::AudioClip> FpWorld::Clip(std::string_view path) {
    return engine::Resources::Load<engine::AudioClip>(path);
}

int FpWorld::ErrorCount() const {
    return m_game->Log().CountOf(engine::LogLevel::Error);
}

}  // namespace Korvex::testing
