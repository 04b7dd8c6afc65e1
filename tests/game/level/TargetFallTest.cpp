/*
 * Checks how a hit plate is shown falling although its own transform reaches the final rotation in
 * a single step. The fall shifts the plate's child parts so that they appear to swing about its
 * base, then puts back their original local placement when it ends. AfterTurn is for a plate that
 * the caller has just turned, and Topple for one that is still standing. The tests compare the
 * parts' world positions with a swing worked out separately from the fall's progress curve.
 */
#include "game/level/TargetFall.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "LevelTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "game/level/Roted_obj.h"

namespace range::testing {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Passed to Frame where a fall is sampled, giving finer steps than the harness's usual 0.1 s.
constexpr double kFrame = 0.05;

// A steel plate as the ranges build one: its origin is its base, it faces a shooter looking
// along +z, and what is seen of it (a face, a bullet mark) hangs below it.
class TargetFallTest : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<engine::testing::SceneHarness>(LevelOptions());
        h->Frame();
        plate = GameObject::Create("Plate");
        plate->GetTransform().SetPosition({1.0f, 1.0f, 10.0f});
        // Half a turn about y makes the plate's own z axis point towards the shooter. A turn of
        // -90 degrees about its own x axis therefore lays the top away from the shooter, towards
        // larger world z.
        plate->GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});
        face = AddPart("Face", {0.0f, 0.45f, 0.0f}, {90.0f, 0.0f, 0.0f});
        mark = AddPart("Mark", {0.1f, 0.6f, -0.05f}, {0.0f, 0.0f, 0.0f});
        h->Frame(kFrame);
    }
    // The placement is given in the plate's own space, so the part is parented first. The face at
    // height 0.45 is seen at (1, 1.45, 10).
    Transform* AddPart(const char* name, Vector3 position, Vector3 euler) {
        GameObject* part = GameObject::Create(name);
        part->GetTransform().SetParent(&plate->GetTransform(), false);
        part->GetTransform().SetLocalPosition(position);
        part->GetTransform().SetLocalEulerAngles(euler);
        return &part->GetTransform();
    }
    // Where a part made at `local` on the plate is seen when the plate has turned `degrees`
    // about its base from `standing`.
    Vector3 SeenAt(Vector3 local, Quaternion standing, float degrees) const {
        // Multiplying on the right turns the plate about its own x axis, not the world's. The
        // plate's present rotation is left out on purpose, since during a fall it is already the
        // final one; only its position is read, because the base does not move.
        const Quaternion turn = standing * Quaternion::AngleAxis(degrees, Vector3::Right());
        return plate->GetTransform().Position() + turn * local;
    }

    std::unique_ptr<engine::testing::SceneHarness> h;
    GameObject* plate = nullptr;
    Transform* face = nullptr;
    Transform* mark = nullptr;
};

TEST(TargetFallProgress, StartsWithTheHitsKickAndGathersSpeedUntilItLies) {
    struct Case {
        float seconds;
        float progress;
    };
    // seconds since the fall began, how far down it is
    const Case cases[] = {
        {-1.0f, 0.0f},
        {0.0f, 0.0f},
        {TargetFall::kFallSeconds * 0.5f,
         0.5f * (TargetFall::kKick + (1 - TargetFall::kKick) * 0.5f)},
        {TargetFall::kFallSeconds, 1.0f},
        {TargetFall::kFallSeconds * 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(TargetFall::Progress(c.seconds), c.progress, 1e-6f) << c.seconds;
    }
    float last = 0.0f;
    float lastStep = 0.0f;
    for (int i = 1; i <= 40; ++i) {
        const float p = TargetFall::Progress(TargetFall::kFallSeconds * static_cast<float>(i) / 40);
        // Each fortieth must cover strictly more than the one before, so a fall at constant speed
        // would fail, as would one that stands still at first.
        EXPECT_GT(p - last, lastStep) << "faster every step, " << i;
        lastStep = p - last;
        last = p;
    }
}

TEST_F(TargetFallTest, ATurnedPlateIsSeenStandingThenFallsAboutItsBaseToWhereTheTurnPutIt) {
    const Quaternion standing = plate->GetTransform().Rotation();
    const Vector3 faceStanding = face->Position();
    const Quaternion faceStandingRotation = face->Rotation();
    const Vector3 faceLocal = face->LocalPosition();
    const Quaternion faceLocalRotation = face->LocalRotation();
    const Vector3 markLocal = mark->LocalPosition();

    // What the damage step does: the plate lies down at once.
    plate->GetTransform().Rotate(Vector3::Right(), -90.0f, engine::Space::Self);
    TargetFall& fall = TargetFall::AfterTurn(plate->GetTransform(), -90.0f);
    EXPECT_TRUE(fall.Falling());
    // The plate is already lying, so the face can be seen here only because its local placement
    // was shifted to cancel the turn.
    EXPECT_NEAR(Vector3::Distance(face->Position(), faceStanding), 0.0f, 1e-4f) << "seen standing";
    EXPECT_LT(Quaternion::Angle(face->Rotation(), faceStandingRotation), 0.05f);

    double seconds = 0.0;
    // Samples only moments at which the fall still runs and leaves the finishing frame to the call
    // after the loop. The small margin absorbs the rounding error of adding up frame times.
    while (seconds + kFrame < TargetFall::kFallSeconds - 1e-6) {
        h->Frame(kFrame);
        seconds += kFrame;
        const float down = TargetFall::Progress(static_cast<float>(seconds));
        SCOPED_TRACE(seconds);
        ASSERT_TRUE(fall.Falling());
        for (const auto& [part, local] : {std::pair{face, faceLocal}, std::pair{mark, markLocal}}) {
            EXPECT_NEAR(Vector3::Distance(part->Position(), SeenAt(local, standing, -90.0f * down)),
                        0.0f, 1e-3f)
                << part->Name() << " swings about the plate's base";
        }
    }
    h->Frame(kFrame);
    EXPECT_FALSE(fall.Falling());
    // Lying where the turn put it, its parts exactly as they were made: away from the shooter.
    EXPECT_EQ(face->LocalPosition(), faceLocal);
    // Compared exactly: the saved placement has to come back as it was, since values recomputed
    // from the fall would leave small errors behind.
    EXPECT_EQ(face->LocalRotation(), faceLocalRotation);
    // The face drops from (y 1.45, z 10) to about (y 1, z 10.45), a change of 0.45 on both axes.
    EXPECT_GT(face->Position().z, faceStanding.z + 0.4f);
    EXPECT_LT(face->Position().y, faceStanding.y - 0.4f);
    h->RunFrames(10);
    EXPECT_EQ(face->LocalPosition(), faceLocal);
}

TEST_F(TargetFallTest, AStoppedMoverStandsInTheHitFrameThenLiesDownTheSameWayAndStopsSpinning) {
    auto* spinner = plate->AddComponent<Roted_obj>();
    h->Frame(kFrame);
    // Read after the spinner has had a frame, so it is the pose in which the plate is hit.
    const Quaternion standing = plate->GetTransform().Rotation();

    const Vector3 faceLocal = face->LocalPosition();
    TargetFall& fall = TargetFall::Topple(plate->GetTransform());
    EXPECT_TRUE(fall.Falling());
    // Unlike AfterTurn, Topple leaves the rotation alone in the hit frame; the plate takes its
    // fallen rotation in the next one.
    EXPECT_LT(Quaternion::Angle(plate->GetTransform().Rotation(), standing), 0.01f)
        << "still standing when the hit is done";
    EXPECT_FALSE(spinner->Enabled()) << "stopped where it was hit";
    h->Frame(kFrame);
    const Quaternion fallen =
        standing * Quaternion::AngleAxis(TargetFall::kFallDegrees, Vector3::Right());
    // The plate's transform is already fully down, while the parts checked next have covered only
    // the first frame's share of the fall.
    EXPECT_LT(Quaternion::Angle(plate->GetTransform().Rotation(), fallen), 0.01f);
    EXPECT_NEAR(Vector3::Distance(face->Position(),
                                  SeenAt(faceLocal, standing,
                                         TargetFall::kFallDegrees * TargetFall::Progress(kFrame))),
                0.0f, 1e-3f)
        << "seen only starting to fall";
    h->RunSeconds(TargetFall::kFallSeconds);
    EXPECT_FALSE(fall.Falling());
    EXPECT_LT(Quaternion::Angle(plate->GetTransform().Rotation(), fallen), 0.01f);
    EXPECT_NEAR(
        Vector3::Distance(face->Position(), SeenAt(faceLocal, standing, TargetFall::kFallDegrees)),
        0.0f, 1e-4f);
}

TEST_F(TargetFallTest, APlateSwitchedOffMidFallLiesWhereItsTurnPutIt) {
    const Vector3 faceLocal = face->LocalPosition();
    plate->GetTransform().Rotate(Vector3::Right(), -90.0f, engine::Space::Self);
    TargetFall& fall = TargetFall::AfterTurn(plate->GetTransform(), -90.0f);
    h->Frame(kFrame);
    ASSERT_TRUE(fall.Falling());
    // Switching the plate off ends the fall at once and restores the parts, so they cannot stay
    // stuck at a half-fallen offset.
    plate->SetActive(false);
    EXPECT_FALSE(fall.Falling());
    EXPECT_EQ(face->LocalPosition(), faceLocal);
    plate->SetActive(true);
    // Switching it on again must not resume the fall that was broken off.
    h->RunFrames(3);
    EXPECT_EQ(face->LocalPosition(), faceLocal);
}

// A hinge that carries two plates is turned once for each; the second turn may come while the
// first fall still runs.
TEST_F(TargetFallTest, AHingeTurnedAgainMidFallFallsOnFromWhereTheFirstTurnPutIt) {
    const Vector3 faceLocal = face->LocalPosition();
    plate->GetTransform().Rotate(Vector3::Right(), -90.0f, engine::Space::Self);
    TargetFall& fall = TargetFall::AfterTurn(plate->GetTransform(), -90.0f);
    h->Frame(kFrame);
    ASSERT_TRUE(fall.Falling());
    // Taken between the two turns, because the second fall has to start from this rotation.
    const Quaternion once = plate->GetTransform().Rotation();
    plate->GetTransform().Rotate(Vector3::Right(), -90.0f, engine::Space::Self);
    // The plate keeps a single fall component: the second call reuses it, finishing the first fall
    // before it begins the next.
    EXPECT_EQ(&TargetFall::AfterTurn(plate->GetTransform(), -90.0f), &fall);
    EXPECT_NEAR(
        Vector3::Distance(face->Position(), plate->GetTransform().Position() + once * faceLocal),
        0.0f, 1e-4f);
    h->RunSeconds(TargetFall::kFallSeconds + kFrame);
    EXPECT_FALSE(fall.Falling());
    // Had the second call saved the shifted placement of the running fall as the original, the
    // face would end up displaced here.
    EXPECT_EQ(face->LocalPosition(), faceLocal);
}

}  // namespace
}  // namespace range::testing
