#include <gtest/gtest.h>

#include "DecorTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSinks.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/level/TouchRotate.h"

namespace range::testing {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// A camera at the origin looking along +z at a box with the drag handler 4 m away, in the
// middle of the screen.
class DragToTurn : public ::testing::Test {
protected:
    DragToTurn() {
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        box = engine::GameObject::Create("Trophy");
        box->GetTransform().SetPosition({0.0f, 0.0f, 4.0f});
        box->AddComponent<engine::BoxCollider>()->SetSize({2.0f, 2.0f, 2.0f});
        handler = box->AddComponent<TouchRotate>();
        h.H().Frame();
    }

    // Presses at the centre and moves by `step` pixels on each of `frames` frames.
    void Drag(Vector2 step, int frames, bool finger) {
        Vector2 at{640.0f, 360.0f};
        finger ? h.pointer->FingerDown(0, at) : h.pointer->MouseDown(at);
        for (int i = 0; i < frames; ++i) {
            at += step;
            finger ? h.pointer->FingerMove(0, at) : h.pointer->MouseMove(at);
        }
        finger ? h.pointer->FingerUp(0) : h.pointer->MouseUp(at);
    }

    DecorHarness h;
    engine::GameObject* box = nullptr;
    TouchRotate* handler = nullptr;
};

// Columns: mouse or finger, pixels moved per frame, frames, turn speed, the expected rotation
// (world axes: horizontal movement about the downward axis, vertical about the right axis).
struct DragCase {
    bool finger;
    Vector2 step;
    int frames;
    float speed;
    Quaternion expected;
};

TEST_F(DragToTurn, EachFrameOfTheDragTurnsByThePointerMovementTimesTheSpeed) {
    // "Mouse X" and "Mouse Y" are 0.1 per pixel, so 50 pixels at 0.2 turn 1 degree.
    const DragCase cases[] = {
        {false, {50.0f, 0.0f}, 4, 0.2f, Quaternion::AngleAxis(4.0f, Vector3::Down())},
        {true, {-25.0f, 0.0f}, 6, 0.2f, Quaternion::AngleAxis(-3.0f, Vector3::Down())},
        {false, {0.0f, 50.0f}, 3, 1.0f, Quaternion::AngleAxis(15.0f, Vector3::Right())},
        {true,
         {20.0f, 20.0f},
         1,
         1.0f,
         Quaternion::AngleAxis(2.0f, Vector3::Right()) *
             Quaternion::AngleAxis(2.0f, Vector3::Down())},
    };
    // Tilted, so that turning about the world's axes differs from turning about its own.
    const Quaternion start = Quaternion::Euler({30.0f, 60.0f, 0.0f});
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.frames);
        box->GetTransform().SetRotation(start);
        h.H().Log().Clear();
        handler->rotationSpeed = c.speed;
        Drag(c.step, c.frames, c.finger);
        EXPECT_LT(Quaternion::Angle(box->GetTransform().Rotation(), c.expected * start), 0.01f);
        EXPECT_EQ(h.H().Log().CountOf("touch"), c.frames);
    }
}

TEST_F(DragToTurn, ADragThatStartsOffTheObjectLeavesItAlone) {
    h.pointer->MouseDown({50.0f, 50.0f});
    h.pointer->MouseMove({640.0f, 360.0f});
    h.pointer->MouseMove({700.0f, 360.0f});
    h.pointer->MouseUp({700.0f, 360.0f});
    EXPECT_EQ(box->GetTransform().Rotation(), Quaternion::Identity());
    EXPECT_EQ(h.H().Log().CountOf("touch"), 0);
}

}  // namespace
}  // namespace range::testing
