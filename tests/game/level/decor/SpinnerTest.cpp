#include <gtest/gtest.h>

#include "DecorTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "game/level/Roted_obj.h"
#include "game/level/obj_rotator.h"
#include "game/level/rotate.h"

namespace range::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

// A tilted start, so that turning about the object's own axes differs from the world's.
const Vector3 kTilt{90.0f, 0.0f, 30.0f};

void ExpectRotation(Quaternion actual, Quaternion expected) {
    EXPECT_LT(Quaternion::Angle(actual, expected), 0.02f)
        << "actual " << actual.EulerAngles().x << ", " << actual.EulerAngles().y << ", "
        << actual.EulerAngles().z;
}

// Columns: the speeds about x, y and z (degrees per second), frame length and count, the own
// axis it turns about, and the degrees turned.
struct RotateCase {
    Vector3 speeds;
    double frameSeconds;
    int frames;
    Vector3 axis;
    float degrees;
};

TEST(Spinner, RotateTurnsAboutItsOwnAxesOncePerPhysicsStep) {
    const RotateCase cases[] = {
        {{10.0f, 0.0f, 0.0f}, 0.02, 50, Vector3::Right(), 10.0f},
        {{0.0f, -45.0f, 0.0f}, 0.02, 25, Vector3::Up(), -22.5f},
        {{0.0f, 0.0f, 30.0f}, 0.1, 10, Vector3::Forward(), 30.0f},
        // Frames shorter than a physics step: it turns only when a step comes round.
        {{0.0f, 100.0f, 0.0f}, 0.005, 3, Vector3::Up(), 0.0f},
        {{0.0f, 100.0f, 0.0f}, 0.005, 4, Vector3::Up(), 2.0f},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(c.degrees);
        DecorHarness h;
        engine::GameObject* go = engine::GameObject::Create("Spinner");
        go->GetTransform().SetEulerAngles(kTilt);
        auto* spinner = go->AddComponent<rotate>();
        spinner->speedX = c.speeds.x;
        spinner->speedY = c.speeds.y;
        spinner->speedZ = c.speeds.z;
        for (int i = 0; i < c.frames; ++i) {
            h.H().Frame(c.frameSeconds);
        }
        ExpectRotation(go->GetTransform().Rotation(),
                       Quaternion::Euler(kTilt) * Quaternion::AngleAxis(c.degrees, c.axis));
    }
}

TEST(Spinner, RotateTurnsTenDegreesASecondAboutEachAxisByDefault) {
    DecorHarness h;
    engine::GameObject* go = engine::GameObject::Create("Spinner");
    go->AddComponent<rotate>();
    h.H().Frame(0.02);
    // One step: 0.2 degrees about each own axis, z then x then y.
    ExpectRotation(go->GetTransform().Rotation(), Quaternion::Euler({0.2f, 0.2f, 0.2f}));
}

// Columns: which spinner, turning left, frame length and count, the own axis, degrees turned.
struct FrameSpinnerCase {
    const char* spinner;
    bool isleft;
    double frameSeconds;
    int frames;
    Vector3 axis;
    float degrees;
};

TEST(Spinner, RotedObjAndObjRotatorTurnEachFrameByFrameTime) {
    const FrameSpinnerCase cases[] = {
        {"Roted_obj", false, 0.1, 10, Vector3::Up(), 28.0f},
        {"Roted_obj", true, 0.05, 10, Vector3::Up(), -14.0f},
        {"obj_rotator", false, 0.1, 10, Vector3::Forward(), 40.0f},
        {"obj_rotator", true, 0.25, 2, Vector3::Forward(), -20.0f},
    };
    for (const FrameSpinnerCase& c : cases) {
        SCOPED_TRACE(std::string(c.spinner) + (c.isleft ? " left" : " right"));
        DecorHarness h;
        engine::GameObject* go = engine::GameObject::Create("Spinner");
        go->GetTransform().SetEulerAngles(kTilt);
        if (std::string(c.spinner) == "Roted_obj") {
            go->AddComponent<Roted_obj>()->isleft = c.isleft;
        } else {
            go->AddComponent<obj_rotator>()->isleft = c.isleft;
        }
        for (int i = 0; i < c.frames; ++i) {
            h.H().Frame(c.frameSeconds);
        }
        ExpectRotation(go->GetTransform().Rotation(),
                       Quaternion::Euler(kTilt) * Quaternion::AngleAxis(c.degrees, c.axis));
    }
}

TEST(Spinner, FrameSpinnersStandStillWhileTheGameIsPaused) {
    DecorHarness h;
    engine::GameObject* go = engine::GameObject::Create("Spinner");
    go->AddComponent<Roted_obj>();
    go->AddComponent<rotate>();
    engine::Time::SetTimeScale(0.0f);
    h.H().RunFrames(30);
    ExpectRotation(go->GetTransform().Rotation(), Quaternion::Identity());
}

}  // namespace
}  // namespace range::testing
