/*
 * Checks which enter, stay and exit messages triggers and contacts send, to which objects and in
 * which step. PhysicsRecorder components write each message as a line starting with the step
 * number, and Only() and StepOf() pick those lines apart. One fixture walks a character controller
 * through a trigger volume, the other sends a ball into a wall. Some assertions come right after a
 * change with no step between, because an overlap ended by disabling or deactivating must be
 * reported at once.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace engine::testing {
namespace {

// Moves its object's character controller each physics step, with gravity.
class Walker final : public Component {
public:
    // Tests set only the horizontal part; FixedUpdate overwrites y.
    Vector3 velocity;
    void FixedUpdate() override {
        // A fixed downward speed instead of one that builds up. It keeps the capsule pressed to
        // the floor even after a test resets the velocity to zero.
        velocity.y = -1.0f;
        GetComponent<CharacterController>()->Move(velocity * Time::DeltaTime());
    }
};

// Returns the recorded lines for one kind of message, in the order they arrived. A line looks like
// "12 TriggerExit Volume".
std::vector<std::string> Only(const PhysicsRecorder& r, const std::string& what) {
    std::vector<std::string> out;
    for (const std::string& line : r.lines) {
        // The spaces on both sides make this match the whole word, so searching for "Trigger"
        // finds none of the TriggerEnter lines.
        if (line.find(" " + what + " ") != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

// Reads the number before the first space, so "12 TriggerExit Volume" gives 12. std::stoi throws
// if a line does not start with a number.
int StepOf(const std::string& line) {
    return std::stoi(line.substr(0, line.find(' ')));
}

// A trigger volume spanning z 4..6 ahead of a walking character on a floor.
class VolumeTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Floor();
        volume = Trigger("Volume", {0, 1, 5}, {4, 2, 2});
        volumeLog = volume->GetGameObject().AddComponent<PhysicsRecorder>();
        // The player starts 4 m short of the volume's near face, so no overlap exists when a test
        // begins.
        player = Controller("Player", {0, 0, 0});
        playerLog = player->GetGameObject().AddComponent<PhysicsRecorder>();
        walker = player->GetGameObject().AddComponent<Walker>();
    }
    // Walks until the capsule is well inside the volume.
    void WalkIn() {
        walker->velocity = {0, 0, 5};
        H().RunUntil([&] { return player->GetTransform().Position().z > 5.0f; }, 200);
        // The walker stops inside the volume, so later enters and exits come from what the test
        // does and not from walking. The step after it lets the messages settle before they are
        // counted.
        walker->velocity = {};
        Step();
        ASSERT_EQ(playerLog->Count("TriggerEnter"), 1);
    }

    // Borrowed pointers into the scene. Once a test destroys an object, the pointers to it and to
    // its components must not be used again.
    BoxCollider* volume = nullptr;
    CharacterController* player = nullptr;
    PhysicsRecorder* volumeLog = nullptr;
    PhysicsRecorder* playerLog = nullptr;
    Walker* walker = nullptr;
};

TEST_F(VolumeTest, WalkingThroughGivesEnterStaysAndExit) {
    walker->velocity = {0, 0, 5};
    H().RunUntil([&] { return player->GetTransform().Position().z > 8.0f; }, 200);
    Step(3);

    // Both sides must record the same sequence, so one set of checks runs on each log.
    for (PhysicsRecorder* log : {playerLog, volumeLog}) {
        SCOPED_TRACE(log->Name());
        const auto enters = Only(*log, "TriggerEnter");
        const auto stays = Only(*log, "TriggerStay");
        const auto exits = Only(*log, "TriggerExit");
        ASSERT_EQ(enters.size(), 1u);
        ASSERT_EQ(exits.size(), 1u);
        ASSERT_FALSE(stays.empty());
        // Once per step while overlapping, from the step it entered to the one before it left.
        EXPECT_EQ(StepOf(stays.front()), StepOf(enters.front()));
        for (size_t i = 1; i < stays.size(); ++i) {
            EXPECT_EQ(StepOf(stays[i]), StepOf(stays[i - 1]) + 1);
        }
        EXPECT_EQ(StepOf(exits.front()), StepOf(stays.back()) + 1);
        // 2 m of volume plus the 1 m capsule at 0.1 m a step: about 30 steps inside.
        EXPECT_NEAR(static_cast<double>(stays.size()), 30.0, 2.0);
    }
    EXPECT_NE(Only(*playerLog, "TriggerEnter").front().find("Volume"), std::string::npos);
    EXPECT_NE(Only(*volumeLog, "TriggerEnter").front().find("Player"), std::string::npos);
    EXPECT_EQ(playerLog->Count("Collision"), 0) << "a controller makes no contacts";
}

TEST_F(VolumeTest, DisablingTheOccupiedVolumeEndsTheOverlapAtOnce) {
    WalkIn();
    // The step number is read before the volume is disabled and no step follows, so finding it in
    // the exit line proves the message was sent from within SetEnabled.
    const int now = Steps();
    volume->SetEnabled(false);
    ASSERT_EQ(Only(*playerLog, "TriggerExit"),
              (std::vector<std::string>{std::to_string(now) + " TriggerExit Volume"}));
    EXPECT_EQ(Only(*volumeLog, "TriggerExit").size(), 1u) << "its own object is still active";
    // Counted after the volume went off, so that even one stay sent during the next five steps
    // would show.
    const int stays = playerLog->Count("TriggerStay");
    Step(5);
    EXPECT_EQ(playerLog->Count("TriggerStay"), stays);

    volume->SetEnabled(true);
    Step();
    // The first enter came from WalkIn. The player has not moved, so the second is due to the
    // volume coming back alone.
    EXPECT_EQ(playerLog->Count("TriggerEnter"), 2) << "enabled again around the player";
}

TEST_F(VolumeTest, DestroyingOrDeactivatingEitherSideEndsTheOverlap) {
    WalkIn();
    player->GetGameObject().SetActive(false);
    EXPECT_EQ(volumeLog->Count("TriggerExit"), 1);
    EXPECT_EQ(playerLog->Count("TriggerExit"), 0) << "an inactive object hears nothing";
    player->GetGameObject().SetActive(true);
    Step();
    EXPECT_EQ(volumeLog->Count("TriggerEnter"), 2);

    std::vector<std::string> journal;
    // The recorder is destroyed together with the volume, so its lines also go to a local journal
    // that outlives it and can still be read afterwards.
    volumeLog->journal = &journal;
    Destroy(volume->GetGameObject());
    // Unlike SetActive above, Destroy is followed by a step before the exit is looked for.
    Step();
    EXPECT_EQ(playerLog->Count("TriggerExit"), 1);
    for (const std::string& line : journal) {
        EXPECT_EQ(line.find("TriggerExit"), std::string::npos) << "the destroyed side is not told";
    }
}

TEST_F(PhysicsTest, WhatMovesIntoATriggerIsReported) {
    enum class Mover { Dynamic, Kinematic, Static };
    // Columns: what enters a static trigger, whether the trigger reports it.
    const std::pair<Mover, bool> cases[] = {
        {Mover::Dynamic, true}, {Mover::Kinematic, true}, {Mover::Static, false}};
    for (const auto& [mover, reported] : cases) {
        SCOPED_TRACE(static_cast<int>(mover));
        Start({});
        BoxCollider* zone = Trigger("Zone", {0, 0, 0}, {2, 2, 2});
        auto* log = zone->GetGameObject().AddComponent<PhysicsRecorder>();
        BoxCollider* thing = Box("Thing", {0, 0, 5});
        // Static here means a collider without a Rigidbody. The zone has none either, so in that
        // row neither side has a body and no overlap is reported.
        if (mover != Mover::Static) {
            auto* body = thing->GetGameObject().AddComponent<Rigidbody>();
            body->SetUseGravity(false);
            body->SetIsKinematic(mover == Mover::Kinematic);
        }
        // The thing spends a step outside first, so its arrival is a change. Placing it with
        // SetPosition also shows that a jump straight into the zone is noticed, not just a gradual
        // move.
        Step();
        thing->GetTransform().SetPosition({0, 0, 0});
        Step(2);
        EXPECT_EQ(log->Count("TriggerEnter"), reported ? 1 : 0);
        thing->GetTransform().SetPosition({0, 0, 5});
        Step(2);
        EXPECT_EQ(log->Count("TriggerExit"), reported ? 1 : 0);
    }
}

TEST_F(PhysicsTest, ATriggerRidingABodyReportsToBothObjects) {
    Box("Crate", {0, 0, 4});
    // A wall the sensor passes 5 mm from: near enough for Bullet to track, not touching.
    Box("NearMiss", {1.005f, 0, 2});
    GameObject* probe = Object("Probe", {0, 0, 0});
    auto* body = probe->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    auto* bodyLog = probe->AddComponent<PhysicsRecorder>();
    GameObject* sensor = Object("Sensor");
    sensor->GetTransform().SetParent(&probe->GetTransform(), false);
    sensor->AddComponent<SphereCollider>()->SetIsTrigger(true);
    auto* sensorLog = sensor->AddComponent<PhysicsRecorder>();

    // The probe passes the near miss at z = 2 halfway through and ends at the crate's centre, z =
    // 4. It is still inside the crate then, so one enter and no exit is the full story.
    for (int i = 1; i <= 40; ++i) {
        body->MovePosition({0, 0, i * 0.1f});
        Step();
    }
    EXPECT_EQ(sensorLog->Count("TriggerEnter"), 1) << "the crate only";
    EXPECT_EQ(bodyLog->Count("TriggerEnter"), 1);
    EXPECT_NE(sensorLog->lines.front().find("Crate"), std::string::npos);
    // The sensor came along: it is where the body is.
    EXPECT_NEAR(sensor->GetTransform().Position().z, 4.0f, 1e-4f);
}

// A ball on a child object of its body, rolling into a wall.
class ContactTest : public PhysicsTest {
protected:
    // The wall's near face is at x = 5 - 0.5 = 4.5. At 10 m/s the ball moves 0.2 m a step, so it
    // arrives in fewer than 23 steps.
    void SetUp() override {
        PhysicsTest::SetUp();
        wall = Box("Wall", {5, 2, 0}, {1, 4, 4});
        wallLog = wall->GetGameObject().AddComponent<PhysicsRecorder>();
        ballObject = Object("Ball", {0, 2, 0});
        body = ballObject->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        bodyLog = ballObject->AddComponent<PhysicsRecorder>();
        // The collider sits on a child while the body is on its parent, each with its own
        // recorder. This lets the tests tell the collider's object from the body's object in what
        // is reported.
        GameObject* shellObject = Object("Shell");
        shellObject->GetTransform().SetParent(&ballObject->GetTransform(), false);
        shell = shellObject->AddComponent<SphereCollider>();
        shellLog = shellObject->AddComponent<PhysicsRecorder>();
        body->SetVelocity({10, 0, 0});
    }

    BoxCollider* wall = nullptr;
    PhysicsRecorder* wallLog = nullptr;
    GameObject* ballObject = nullptr;
    Rigidbody* body = nullptr;
    PhysicsRecorder* bodyLog = nullptr;
    SphereCollider* shell = nullptr;
    PhysicsRecorder* shellLog = nullptr;
};

TEST_F(ContactTest, HittingAWallReportsContactToBothSides) {
    H().RunUntil([&] { return wallLog->Count("CollisionEnter") > 0; }, 100);
    ASSERT_EQ(wallLog->collisions.size(), 1u);
    ASSERT_EQ(shellLog->collisions.size(), 1u);
    ASSERT_EQ(bodyLog->collisions.size(), 1u) << "the body's object hears its child's contact";

    // The two sides get mirrored accounts of one contact. The normal points towards the receiver,
    // and the relative velocity is the receiver's minus the other's: 10 - 0 = 10 for the ball and
    // 0 - 10 = -10 for the wall. It is the speed of approach, although the wall has stopped the
    // ball by then.
    const Collision& seenByBall = shellLog->collisions.front();
    EXPECT_EQ(seenByBall.collider, wall);
    EXPECT_EQ(seenByBall.gameObject, &wall->GetGameObject());
    // The wall has no body, so the rigidbody is null and gameObject falls back to the collider's
    // own object.
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    ASSERT_GE(seenByBall.ContactCount(), 1);
    const ContactPoint& p = seenByBall.GetContact(0);
    EXPECT_NEAR(p.point.x, 4.5f, 0.05f) << "on the wall's face";
    EXPECT_NEAR(p.point.y, 2.0f, 0.05f);
    EXPECT_NEAR(p.normal.x, -1.0f, 1e-3f) << "from the wall towards the ball";
    EXPECT_EQ(p.thisCollider, shell);
    EXPECT_EQ(p.otherCollider, wall);
    EXPECT_NEAR(seenByBall.relativeVelocity.x, 10.0f, 1e-3f);
    EXPECT_LT(seenByBall.impulse.x, 0.0f) << "the wall pushed the ball back";

    const Collision& seenByWall = wallLog->collisions.front();
    EXPECT_EQ(seenByWall.collider, shell);
    EXPECT_EQ(seenByWall.rigidbody, body);
    EXPECT_EQ(seenByWall.gameObject, ballObject) << "the body's object, not the child's";
    EXPECT_NEAR(seenByWall.GetContact(0).normal.x, 1.0f, 1e-3f);
    EXPECT_NEAR(seenByWall.relativeVelocity.x, -10.0f, 1e-3f);
    EXPECT_EQ(StepOf(wallLog->lines.front()), StepOf(shellLog->lines.front()));
}

TEST_F(ContactTest, ContactEndsWhenTheBodyLeavesOrIsDestroyed) {
    H().RunUntil([&] { return wallLog->Count("CollisionEnter") > 0; }, 100);
    Step(3);
    EXPECT_GE(wallLog->Count("CollisionStay"), 3) << "resting against the wall";
    // Backing off at 5 m/s opens a gap of 0.1 m in the first step, so three steps are ample for
    // the contact to end.
    body->SetVelocity({-5, 0, 0});
    Step(3);
    EXPECT_EQ(wallLog->Count("CollisionExit"), 1);
    EXPECT_EQ(shellLog->Count("CollisionExit"), 1);

    body->SetVelocity({10, 0, 0});
    H().RunUntil([&] { return wallLog->Count("CollisionEnter") > 1; }, 100);
    // After this, body, shell and their recorders are gone with the ball, so only the wall's log
    // is read.
    Destroy(*ballObject);
    Step();
    EXPECT_EQ(wallLog->Count("CollisionExit"), 2);
}

}  // namespace
}  // namespace engine::testing
