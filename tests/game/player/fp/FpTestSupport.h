#pragma once

#include <functional>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/ValueTypes.h"
#include "engine/device/DeviceInput.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "game/player/FPController.h"
#include "support/GameHarness.h"

namespace Korvex::testing {

// Counts the calls of its "Count" operation: a listener of a scene event.
class DeathCounter final : public engine::Component {
public:
    int count = 0;
    void Count() { ++count; }
};

// Sets a registered field of a component by its content name, the way a designer's value
// reaches it. The value type must be the field's.
template <typename V>
void SetField(engine::Component& component, std::string_view name, const V& value) {
    const engine::ComponentType& type = component.Type();
    const engine::FieldInfo* field = type.Members().FindField(name);
    ASSERT_NE(field, nullptr) << name;
    ASSERT_EQ(field->type, &engine::ValueTypeOf<V>()) << name;
    void* owner = type.OwnerOf(component);
    if (field->address) {
        *static_cast<V*>(field->address(owner)) = value;
    } else {
        field->set(owner, &value);
    }
}

// The first-person test yard (tests/game/player/fp/content, "Scenes/Yard") in the whole game:
// an input rig whose "Horizontal" and "Vertical" are the first game controller's stick (so a
// test sets exact deflections) and whose buttons are keys, and flat ground with its top at
// y = 0. A player template ("Templates/Player" or a variant of it) is placed standing at the
// origin, looking along +z, its eye 0.7 above the body's centre, and named "Player". Frames
// are 0.02 s, one physics step each.
class FpWorld {
public:
    static constexpr double kFrame = 0.02;

    static constexpr float kStandingY = 0.92f;

    explicit FpWorld(std::string_view playerTemplate = "Templates/Player",
                     std::string_view scene = "Scenes/Yard");
    ~FpWorld();

    engine::testing::GameHarness& Game() { return *m_game; }
    engine::CaptureLogSink& Log() { return m_game->Log(); }
    engine::DeviceInput& Device() { return m_game->Device(); }
    // One frame; the sources being listened to are sampled after it.
    void Frame();
    void RunFrames(int n);
    void RunSeconds(double seconds);
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000);

    engine::GameObject& Player();
    FPController& Controller();
    engine::CharacterController& Body();
    engine::Transform& Eye();
    engine::Camera& Camera();

    // Stick deflection: x sideways, y forward, each -1 to 1.
    void Stick(float h, float v);
    void Hold(engine::KeyCode key) { Device().KeyDown(key); }
    void Let(engine::KeyCode key) { Device().KeyUp(key); }
    // Down for one frame, up the next.
    void Tap(engine::KeyCode key);
    // A template placed in the world; a frame runs so physics sees it.
    engine::GameObject& Place(std::string_view templatePath, engine::Vector3 position);
    // Runs frames until the player stands on the ground and the landing's dip is over.
    void Settle();

    // Every one-shot or clip start heard on `source` from now on, by the frame it was first heard.
    void Listen(const engine::AudioSource& source);
    struct Heard {
        int frame;
        const engine::AudioClip* clip;
    };
    const std::vector<Heard>& HeardSounds() const { return m_heard; }
    int CountHeard(std::string_view clipPath) const;
    int FrameIndex() const { return m_frame; }
    static std::shared_ptr<engine::AudioClip> Clip(std::string_view path);

    int ErrorCount() const;

private:
    std::unique_ptr<engine::testing::GameHarness> m_game;
    std::vector<const engine::AudioSource*> m_listened;
    std::vector<uint64_t> m_seen;
    std::vector<Heard> m_heard;
    int m_frame = 0;
};

}  // namespace Korvex::testing
