/*
 * Checks how a rigidbody answers forces, gravity, drag, constraints, sleep, kinematic moves and
 * changes to the object tree. The tests build a small scene with the fixture's helpers, advance it
 * with Step() and compare velocities and positions with values worked out by hand. Some checks
 * come before any step and show what takes effect at once; the ones after a step show what waits
 * for the simulation. Times follow from 0.02 s a step, so Step(10) is 0.2 s and a body at 2 m/s
 * covers 0.4 m in it.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Objects.h"
#include "engine/physics/Physics.h"

namespace engine::testing {
namespace {

// Nothing here sets the step length, so this has to equal the time one Step() simulates; otherwise
// the Force and Acceleration rows expect the wrong velocity.
constexpr float kStep = 0.02f;

// Force and Impulse divide by the mass, the other two modes ignore it. With a push of 10 on 2 kg
// the rows come to 0.1, 0.2, 5 and 10 m/s, and the 0.5 kg body gains 0.4 m/s from the same Force.
TEST_F(PhysicsTest, EachForceModeChangesVelocityAsItShould) {
    struct Case {
        ForceMode mode;
        float mass;
        float push;
        float expected;  // Δv along the push after one step
    };
    // Columns: force mode, mass (kg), push (along +x), velocity gained in one 0.02 s step.
    const Case cases[] = {
        {ForceMode::Force, 2.0f, 10.0f, 10.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 2.0f, 10.0f, 10.0f * kStep},
        {ForceMode::Impulse, 2.0f, 10.0f, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 2.0f, 10.0f, 10.0f},
        {ForceMode::Force, 0.5f, 10.0f, 10.0f / 0.5f * kStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody* body = BoxBody("Body", {0, 10, 0});
        body->SetMass(c.mass);
        body->AddForce({c.push, 0, 0}, c.mode);
        // Impulse and VelocityChange show in the velocity before any step has run. The other two
        // are collected and read as 0 until the step applies them.
        const bool atOnce = c.mode == ForceMode::Impulse || c.mode == ForceMode::VelocityChange;
        EXPECT_NEAR(body->Velocity().x, atOnce ? c.expected : 0.0f, 1e-5f);
        Step();
        EXPECT_NEAR(body->Velocity().x, c.expected, 1e-4f);
        EXPECT_NEAR(body->Velocity().y, 0.0f, 1e-6f) << "no gravity";
        // The second step gets no new AddForce, so a force that was kept instead of cleared would
        // double the velocity here.
        Step();
        EXPECT_NEAR(body->Velocity().x, c.expected, 1e-4f) << "forces last one step";
        // The next case puts its body at the same spot. The old one has to be gone by then, as two
        // overlapping boxes would push each other apart and spoil the measured velocities.
        Destroy(body->GetGameObject());
        Step();
    }
}

TEST_F(PhysicsTest, RelativeAndOffCentreForces) {
    Rigidbody* turned = BoxBody("Turned", {0, 10, 0});
    turned->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    // The step separates setting the rotation from using it, so this test says nothing about a
    // relative force applied in the same step as the turn.
    Step();
    turned->AddRelativeForce(Vector3::Forward(), ForceMode::VelocityChange);
    EXPECT_NEAR(turned->Velocity().x, 1.0f, 1e-5f) << "its forward is the world's right";
    EXPECT_NEAR(turned->Velocity().z, 0.0f, 1e-5f);

    Rigidbody* pushed = BoxBody("Pushed", {5, 10, 0});
    pushed->AddForceAtPosition({0, 0, 1}, pushed->WorldCenterOfMass(), ForceMode::Impulse);
    EXPECT_NEAR(pushed->AngularVelocity().Magnitude(), 0.0f, 1e-6f) << "through the centre";
    // The torque is arm × push: (0.5, 0, 0) × (0, 0, 1) = (0, -0.5, 0). Divided by an inertia of
    // 1/6 that gives -3 rad/s about y.
    pushed->AddForceAtPosition({0, 0, 1}, pushed->WorldCenterOfMass() + Vector3{0.5f, 0, 0},
                               ForceMode::Impulse);
    // A unit cube of 1 kg: I = 1/6; the push 0.5 m off the centre about +y... turns it about -y.
    EXPECT_NEAR(pushed->AngularVelocity().y, -0.5f * 6.0f, 1e-3f);
    // Both impulses of 1 count in full on the 1 kg body, so moving the second one off the centre
    // adds spin without taking away any speed.
    EXPECT_NEAR(pushed->Velocity().z, 2.0f, 1e-5f);
}

// The expected push is power × (1 - distance / radius), and 0 beyond the radius. At 6 m of 8 that
// is 10 × (1 - 0.75) = 2.5.
TEST_F(PhysicsTest, ExplosionFallsOffLinearlyToItsRadius) {
    // Columns: distance of the body's centre from the blast, push gained (VelocityChange).
    const float power = 10.0f, radius = 8.0f;
    const std::pair<float, float> cases[] = {
        {0.0f, power},  {radius / 2, power / 2}, {radius * 0.75f, power / 4},
        {radius, 0.0f}, {radius * 2, 0.0f},
    };
    for (const auto& [distance, expected] : cases) {
        SCOPED_TRACE(distance);
        Rigidbody* body = BoxBody("Body", {distance, 10, 0});
        body->AddExplosionForce(power, {0, 10, 0}, radius, 0.0f, ForceMode::VelocityChange);
        EXPECT_NEAR(body->Velocity().Magnitude(), expected, 1e-4f);
        // At distance 0 there is no direction away from the blast, so that row checks the strength
        // alone.
        if (distance > 0 && expected > 0) {
            EXPECT_NEAR(body->Velocity().x, expected, 1e-4f) << "straight away from the centre";
        }
        Destroy(body->GetGameObject());
        Step();
    }
    // The upward modifier tilts the push as if the blast were lower; distance is unchanged.
    Rigidbody* lifted = BoxBody("Lifted", {4, 10, 0});
    // The direction is taken from a blast 3 m lower, at (0, 7, 0), which gives (4, 3, 0) / 5. The
    // strength still uses the real 4 m, 10 × (1 - 4/8) = 5, so the velocity is (4, 3, 0).
    lifted->AddExplosionForce(power, {0, 10, 0}, radius, 3.0f, ForceMode::VelocityChange);
    const Vector3 v = lifted->Velocity();
    EXPECT_NEAR(v.Magnitude(), power / 2, 1e-4f);
    EXPECT_NEAR(v.y / v.x, 3.0f / 4.0f, 1e-4f);
    // Radius 0: full strength anywhere.
    Rigidbody* far = BoxBody("Far", {100, 10, 0});
    far->AddExplosionForce(power, {0, 10, 0}, 0.0f, 0.0f, ForceMode::VelocityChange);
    EXPECT_NEAR(far->Velocity().x, power, 1e-4f);
}

TEST_F(PhysicsTest, GravityDragAndConstraints) {
    // The last argument of BoxBody turns gravity on. The four bodies stand 5 m apart so that none
    // touches another while they move.
    Rigidbody* falling = BoxBody("Falling", {0, 50, 0}, true);
    Rigidbody* floating = BoxBody("Floating", {5, 50, 0}, false);
    Rigidbody* dragged = BoxBody("Dragged", {10, 50, 0}, false);
    dragged->SetDrag(5.0f);
    dragged->SetVelocity({4, 0, 0});
    Rigidbody* pinned = BoxBody("Pinned", {15, 50, 0}, true);
    // The constraints are in place before the pushes, so the torque has no effect, and of gravity
    // and the sideways push only the latter moves the body: 1 m/s × 0.2 s takes it from x = 15 to
    // 15.2.
    pinned->SetConstraints(RigidbodyConstraints::FreezePositionY |
                           RigidbodyConstraints::FreezeRotation);
    pinned->AddTorque({0, 10, 0}, ForceMode::VelocityChange);
    pinned->AddForce({1, 0, 0}, ForceMode::VelocityChange);

    Step(10);
    EXPECT_NEAR(falling->Velocity().y, -9.81f * 0.2f, 1e-3f);
    // Falling from rest for 0.2 s covers about 0.2 m, half of 9.81 × 0.2², or slightly more when
    // summed step by step. The bound of 0.15 m leaves room for either.
    EXPECT_LT(falling->GetTransform().Position().y, 50.0f - 0.15f) << "the object follows";
    EXPECT_FLOAT_EQ(floating->GetTransform().Position().y, 50.0f);
    // Each step keeps 1 - 5 × 0.02 = 90 % of the speed.
    EXPECT_NEAR(dragged->Velocity().x, 4.0f * std::pow(0.9f, 10.0f), 1e-3f);
    EXPECT_FLOAT_EQ(pinned->GetTransform().Position().y, 50.0f);
    EXPECT_NEAR(pinned->GetTransform().Position().x, 15.2f, 1e-3f);
    EXPECT_EQ(pinned->GetTransform().Rotation(), Quaternion::Identity());

    falling->SetUseGravity(false);
    const float before = falling->Velocity().y;
    Step(5);
    EXPECT_FLOAT_EQ(falling->Velocity().y, before) << "coasts without gravity";

    // This changes gravity for the whole world and not for one body, so it comes after the checks
    // that need the normal pull. The floating body has been still until now, so any remaining
    // gravity would show in its velocity.
    Physics::SetGravity({0, 0, 0});
    floating->SetUseGravity(true);
    Step();
    EXPECT_FLOAT_EQ(floating->Velocity().y, 0.0f) << "the world's gravity is off now";
}

TEST_F(PhysicsTest, KinematicBodiesAreMovedByCodeOnly) {
    Floor();
    Rigidbody* body = BoxBody("Body", {0, 3, 0}, true);
    body->SetIsKinematic(true);
    // The push is given while the body is already kinematic, and it must be dropped, not saved up
    // for later.
    body->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Step(20);
    EXPECT_FLOAT_EQ(body->GetTransform().Position().y, 3.0f) << "no gravity, no forces";
    EXPECT_EQ(body->Velocity(), Vector3::Zero());

    // Moving it pushes a dynamic body out of its way.
    Rigidbody* crate = BoxBody("Crate", {2.5f, 0.5f, 0}, true);
    // Gives the crate 0.6 s to settle on the floor before the mover comes down beside it.
    Step(30);
    body->MovePosition({0, 0.5f, 0});
    Step();
    EXPECT_FLOAT_EQ(body->GetTransform().Position().y, 0.5f) << "MovePosition lands in a step";
    // Forty moves of 0.05 m bring the mover's centre to x = 2 and its front face to 2.5. The
    // crate's near face began at 2.0, so to stay clear its centre has to end beyond 3.0.
    for (int i = 1; i <= 40; ++i) {
        body->MovePosition({i * 0.05f, 0.5f, 0});
        Step();
    }
    EXPECT_NEAR(body->GetTransform().Position().x, 2.0f, 1e-4f);
    EXPECT_GT(crate->GetTransform().Position().x, 3.0f) << "pushed ahead of the mover";

    // Back to dynamic: it falls; kinematic again: it stops where it is.
    body->GetTransform().SetPosition({-5, 4, 0});
    body->SetIsKinematic(false);
    Step(10);
    const float y = body->GetTransform().Position().y;
    EXPECT_LT(y, 4.0f);
    body->SetIsKinematic(true);
    // Read before any step: the switch to kinematic clears the falling speed by itself.
    EXPECT_EQ(body->Velocity(), Vector3::Zero());
    Step(10);
    EXPECT_FLOAT_EQ(body->GetTransform().Position().y, y);
}

// Sleep comes after two seconds of stillness, so 5 steps (0.1 s) are too few and 3 s are enough. A
// push, WakeUp() or the loss of the support ends it.
TEST_F(PhysicsTest, BodiesSleepAndWake) {
    Floor();
    Rigidbody* resting = BoxBody("Resting", {0, 0.5f, 0}, true);
    Step(5);
    EXPECT_FALSE(resting->IsSleeping());
    H().RunSeconds(3.0);
    EXPECT_TRUE(resting->IsSleeping()) << "still for two seconds";
    resting->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(resting->IsSleeping());
    Step();
    // At 5 m/s one step lifts the box by nearly 0.1 m, from 0.5 to about 0.6.
    EXPECT_GT(resting->GetTransform().Position().y, 0.55f);

    Rigidbody* hovering = BoxBody("Hovering", {5, 5, 0}, true);
    hovering->SetVelocity({1, 0, 0});
    hovering->Sleep();
    EXPECT_TRUE(hovering->IsSleeping());
    EXPECT_EQ(hovering->Velocity(), Vector3::Zero());
    Step(10);
    EXPECT_FLOAT_EQ(hovering->GetTransform().Position().y, 5.0f) << "asleep in mid-air";
    hovering->WakeUp();
    Step(10);
    EXPECT_LT(hovering->GetTransform().Position().y, 5.0f);

    // Taking the floor away wakes what rests on it.
    H().RunSeconds(3.0);
    ASSERT_TRUE(resting->IsSleeping());
    GameObject::Find("Floor")->SetActive(false);
    // No step runs between the floor going away and this check, so the waking must happen inside
    // SetActive.
    EXPECT_FALSE(resting->IsSleeping());
    Step(10);
    EXPECT_LT(resting->GetTransform().Position().y, 0.4f);
}

TEST_F(PhysicsTest, CollidersBelowABodyMoveWithIt) {
    Rigidbody* body = BoxBody("Cart", {0, 10, 0});
    GameObject* wheel = Object("Wheel");
    wheel->GetTransform().SetParent(&body->GetTransform(), false);
    wheel->GetTransform().SetLocalPosition({3, 0, 0});
    wheel->AddComponent<SphereCollider>()->SetRadius(0.5f);
    EXPECT_EQ(World().BodyCount(), 1u);

    // Equal volumes weigh the same: the unit box (1 m³) and the ball (0.52 m³) put the centre
    // of mass between them, nearer the box.
    const float ball = 4.0f / 3.0f * Mathf::kPi * 0.125f;
    // The box is centred at x = 0 and adds nothing to the sum, so the centre lies at 3 × 0.524 /
    // 1.524, about 1.03 m.
    EXPECT_NEAR(body->WorldCenterOfMass().x, 3.0f * ball / (1.0f + ball), 1e-4f);

    body->SetVelocity({0, 0, 2});
    Step(10);
    EXPECT_NEAR(wheel->GetTransform().Position().z, 0.4f, 1e-4f);
    RaycastHit hit;
    // The ray goes down at x = 3, beyond the unit box, so only the wheel can be struck. The hit
    // names the wheel as collider and the cart as body.
    ASSERT_TRUE(Physics::Raycast({3, 20, 0.4f}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider->Name(), "Wheel");
    EXPECT_EQ(hit.rigidbody.Get(), body);

    // Taken off the body, the wheel stays where it was; the body's own box still moves.
    wheel->GetTransform().SetParent(nullptr);
    Step(10);
    EXPECT_NEAR(wheel->GetTransform().Position().z, 0.4f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({3, 20, 0.4f}, Vector3::Down(), hit));
    EXPECT_FALSE(hit.rigidbody) << "static now";

    // A body enabled under colliders takes them; disabled, it leaves them static.
    GameObject* frame = Object("Frame", {0, 20, 0});
    GameObject* panel = Object("Panel");
    panel->GetTransform().SetParent(&frame->GetTransform(), false);
    auto* panelBox = panel->AddComponent<BoxCollider>();
    // The child's collider exists before the body does, so adding the body has to look down the
    // tree for colliders to take over.
    auto* frameBody = frame->AddComponent<Rigidbody>();
    frameBody->SetUseGravity(false);
    EXPECT_EQ(panelBox->AttachedRigidbody(), frameBody);
    frameBody->SetEnabled(false);
    EXPECT_EQ(panelBox->AttachedRigidbody(), nullptr);
}

// At 150 m/s the ball moves 3 m a step, so its steps end at z = 9 and then z = 12. The plate spans
// 9.975 to 10.025, and a test of end positions alone never finds the two overlapping.
TEST_F(PhysicsTest, ContinuousBodiesDoNotTunnelThroughThinWalls) {
    // Columns: detection mode, whether a 0.1 m ball at 150 m/s stops at a 5 cm plate.
    const std::pair<CollisionDetectionMode, bool> cases[] = {
        {CollisionDetectionMode::Discrete, false}, {CollisionDetectionMode::Continuous, true}};
    for (const auto& [mode, stops] : cases) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The cases destroy nothing and reuse the same names and places, so each relies on Start
        // for a fresh scene.
        Start({});
        Box("Plate", {0, 0, 10}, {4, 4, 0.05f});
        GameObject* ball = Object("Bullet", {0, 0, 0});
        ball->AddComponent<SphereCollider>()->SetRadius(0.05f);
        auto* body = ball->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetCollisionDetectionMode(mode);
        body->SetVelocity({0, 0, 150});
        Step(10);
        EXPECT_EQ(ball->GetTransform().Position().z < 10.0f, stops)
            << ball->GetTransform().Position().z;
    }
}

TEST_F(PhysicsTest, BodiesBelowBodiesKeepTheirOwnMotion) {
    // A limb made a body before the torso it hangs from, both falling freely.
    GameObject* torso = Object("Torso", {0, 50, 0});
    GameObject* arm = Object("Arm");
    arm->GetTransform().SetParent(&torso->GetTransform(), false);
    arm->GetTransform().SetLocalPosition({2, 0, 0});
    arm->AddComponent<SphereCollider>();
    Rigidbody* armBody = arm->AddComponent<Rigidbody>();
    // The torso's body comes last, when the arm already has one. It must leave the arm's collider
    // alone, which the AttachedRigidbody check confirms.
    torso->AddComponent<BoxCollider>();
    Rigidbody* torsoBody = torso->AddComponent<Rigidbody>();
    EXPECT_EQ(arm->GetComponent<SphereCollider>()->AttachedRigidbody(), armBody);
    torsoBody->SetVelocity({0, 0, 3});
    Step(25);
    EXPECT_NEAR(arm->GetTransform().Position().y, torso->GetTransform().Position().y, 1e-3f);
    EXPECT_NEAR(armBody->Velocity().y, torsoBody->Velocity().y, 1e-3f);
    // The arm is a child in the object tree, yet its world position must come from its own body.
    // In 0.5 s the torso moves 3 × 0.5 = 1.5 m along z and the arm none.
    EXPECT_NEAR(arm->GetTransform().Position().z, 0.0f, 1e-4f) << "not dragged by the torso";
    EXPECT_NEAR(torso->GetTransform().Position().z, 1.5f, 1e-3f);
}

TEST_F(PhysicsTest, CodeCanPlaceADynamicBody) {
    Rigidbody* body = BoxBody("Body", {0, 10, 0});
    body->SetVelocity({1, 0, 0});
    Step();
    // Writing the transform moves the body without touching its velocity. The next step then adds
    // 1 m/s × 0.02 s, which gives 20.02.
    body->GetTransform().SetPosition({20, 5, 0});
    Step();
    EXPECT_NEAR(body->GetTransform().Position().x, 20.02f, 1e-4f) << "teleported, still moving";
    EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-5f);
    RaycastHit hit;
    // The ray shows that the collider used for queries moved too, not just the object's transform.
    ASSERT_TRUE(Physics::Raycast({20, 20, 0}, Vector3::Down(), hit));
    EXPECT_EQ(hit.rigidbody.Get(), body);
}

}  // namespace
}  // namespace engine::testing
