#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "GameFlow.h"
#include "engine/animation/Animation.h"
#include "engine/physics/Collider.h"
#include "engine/ui/PointerScript.h"
#include "game/level/Level_info.h"

namespace range::testing {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// A counted steel target, shot in the shipped level scene the way a player shoots it, shows
// that it was hit: over the frames after the hit it falls backwards about its base, away from
// the shooter, and then lies still.
class HitTargets : public GameFlow {
protected:
    static Transform& Eye() { return GameObject::Find("Player/Main Camera")->GetTransform(); }
    static Vector3 AimPoint(const Coll_target& target) {
        return target.GetComponent<engine::Collider>()->GetBounds().center;
    }
    // Holds the on-screen fire button at `target` until it is counted.
    void ShootDown(Coll_target& target) {
        engine::Vector2 fire;
        ASSERT_TRUE(engine::PointerScript::Locate("Canvas/HUD/Fire", fire));
        Eye().LookAt(AimPoint(target));
        game->Pointer().MouseDown(fire);
        for (int frames = 0; !target.iscoll && frames < 300; ++frames) {
            Eye().LookAt(AimPoint(target));  // movers move
            game->Frame();
        }
        game->Pointer().MouseUp(fire);
        ASSERT_TRUE(target.iscoll) << target.GetGameObject().Name() << " was never counted";
    }
    static Coll_target* Named(const std::string& name) {
        for (Coll_target* t : Targets()) {
            if (t->GetGameObject().Name() == name) {
                return t;
            }
        }
        return nullptr;
    }
};

// Columns: level, a template placed into it (or none) and where, the target's name.
struct FallCase {
    int level;
    const char* placed;
    Vector3 at;
    const char* target;
};

void PrintTo(const FallCase& c, std::ostream* os) {
    *os << "level " << c.level << (c.placed ? std::string(" with ") + c.placed : std::string())
        << ": " << c.target;
}

class HitTargetFalls : public HitTargets, public ::testing::WithParamInterface<FallCase> {};

TEST_P(HitTargetFalls, AHitTargetFallsBackwardsAboutItsBaseAndLiesStill) {
    const FallCase c = GetParam();
    PlayLevel(c.level);
    if (c.placed) {
        game->Place(c.placed, c.at);
    }
    Coll_target* found = Named(c.target);
    ASSERT_NE(found, nullptr) << c.target;
    engine::Ref<Coll_target> target(found);
    Transform& body = target->GetTransform();
    ASSERT_GT(body.ChildCount(), 0);
    Transform& seen = *body.GetChild(0);  // what the player sees of it
    const Vector3 eye = Eye().Position();
    // Before the shot: how it stands, and where what is seen of it sits above its base.
    const Quaternion standing = seen.Rotation();
    const Vector3 standingOffset = seen.Position() - body.Position();

    ShootDown(*target);
    EXPECT_TRUE(Sounding("SteelPing")) << "the hit rings";
    if (auto* animation = body.GetComponent<engine::Animation>()) {
        EXPECT_FALSE(animation->IsPlaying()) << "its animation let go of it";
    }
    const Vector3 base = body.Position();
    Vector3 away = base - eye;
    away.y = 0.0f;
    away = away.Normalized();

    // It stood when it was hit: the fall shows over the frames after it, not as one flip.
    float lean = Quaternion::Angle(standing, seen.Rotation());
    EXPECT_LT(lean, 20.0f) << "right after the hit it still stands";
    std::vector<float> leans{lean};
    for (int i = 0; i < 60; ++i) {
        game->Frame();
        leans.push_back(Quaternion::Angle(standing, seen.Rotation()));
    }
    EXPECT_TRUE(std::is_sorted(leans.begin(), leans.end())) << "it falls one way only";
    EXPECT_TRUE(std::any_of(leans.begin(), leans.end(), [](float a) {
        return a > 25.0f && a < 65.0f;
    })) << "it is seen on its way down";

    // It lies on its back: turned a quarter about its base, its face up and its top away.
    EXPECT_NEAR(leans.back(), 90.0f, 1.0f);
    EXPECT_NEAR(Vector3::Distance(body.Position(), base), 0.0f, 1e-3f) << "about its base";
    const Vector3 moved = seen.Position() - body.Position() - standingOffset;
    EXPECT_GT(Vector3::Dot(moved, away), 0.2f) << "it falls away from the shooter";
    EXPECT_LT(moved.y, -0.2f) << "it lies down";
    EXPECT_GT(Vector3::Dot(body.Up(), away), 0.95f) << "its top points away from the shooter";

    // And it stays so: nothing moves it along its rail or stands it up again.
    const Vector3 lying = seen.Position();
    const Quaternion lyingRotation = seen.Rotation();
    game->RunSeconds(3.0);
    EXPECT_NEAR(Vector3::Distance(seen.Position(), lying), 0.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(seen.Rotation(), lyingRotation), 0.0f, 0.1f);
    EXPECT_TRUE(target->iscoll);
    EXPECT_EQ(Errors(), "");
}

// Every animated steel target of the fifteen ranges, shot one after another: each ends lying on
// its back where it was hit, its top away from the shooter.
TEST_F(HitTargets, EveryMoverOfTheRangesLiesDownWhenHit) {
    int movers = 0;
    for (int n = 1; n <= Level_info::kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Restart();
        PlayLevel(n);
        for (Coll_target* found : Targets()) {
            if (found->GetGameObject().Tag() != "Target3") {
                continue;
            }
            ++movers;
            engine::Ref<Coll_target> target(found);
            const std::string name = target->GetGameObject().Name();
            Transform& body = target->GetTransform();
            const Vector3 facing = body.Forward();
            ShootDown(*target);
            const Vector3 hitAt = body.Position();
            Vector3 away = hitAt - Eye().Position();
            away.y = 0.0f;
            game->RunSeconds(0.6);
            EXPECT_LT(Vector3::Dot(body.Up(), facing), -0.999f) << name << " lies on its back";
            EXPECT_GT(Vector3::Dot(body.Up(), away.Normalized()), 0.7f) << name << " away from us";
            EXPECT_LT(Vector3::Distance(body.Position(), hitAt), 1e-3f) << name;
            // What is seen of it lies where its collider does.
            const Transform& seen = *body.GetChild(0);
            EXPECT_LT(Vector3::Distance(seen.Position(), body.TransformPoint(seen.LocalPosition())),
                      1e-4f)
                << name;
            EXPECT_LT(seen.Position().y, hitAt.y + 0.2f) << name << " lies low";
        }
    }
    EXPECT_EQ(movers, 16);
    EXPECT_EQ(Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Targets, HitTargetFalls,
    ::testing::Values(FallCase{6, nullptr, {}, "Mover 2"}, FallCase{7, nullptr, {}, "Mover 3"},
                      FallCase{13, nullptr, {}, "Far Mover 2"},
                      FallCase{15, nullptr, {}, "Mover Near"}, FallCase{1, nullptr, {}, "Steel 2"},
                      FallCase{15, nullptr, {}, "Steel Slider"},
                      FallCase{1, "Sandbox/SteelPlate", {-1.2f, 0.0f, 16.0f}, "Plate"},
                      FallCase{1, "Sandbox/Mover", {-1.2f, 0.9f, 16.0f}, "Mover"}),
    [](const auto& info) {
        std::string name = std::string(info.param.placed ? info.param.placed : "Level") +
                           std::to_string(info.param.level) + info.param.target;
        name.erase(
            std::remove_if(name.begin(), name.end(),
                           [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }),
            name.end());
        return name;
    });

}  // namespace
}  // namespace range::testing
