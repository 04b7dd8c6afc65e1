/*
 * Tests how a shot's spread tilts the muzzle. A test hands SpreadSystem a list of entries, one per
 * animation state, then processes a shot and reads the muzzle's local rotation. The animation
 * system passed in is null throughout, which selects the entry for kNoActiveState.
 */
#include <gtest/gtest.h>

#include <cmath>
#include "engine/core/GameObject.h"

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "game/weapons/SpreadSystem.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "support/SceneHarness.h"

namespace Korvex::testing {
namespace {

using engine::Quaternion;

class SpreadSystemTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the harness comes first, then the weapon, then the
    // muzzle, whose initializer already uses the weapon as its parent. Reordering them would break
    // that.
    engine::testing::SceneHarness harness;
    engine::GameObject* weapon = engine::GameObject::Create("Weapon");
    engine::GameObject* muzzle = [this] {
        engine::GameObject* m = engine::GameObject::Create("Muzzle");
        m->GetTransform().SetParent(&weapon->GetTransform(), false);
        return m;
    }();
};

// Columns: the bounds of the entry (min/max pitch, min/max yaw); every tilt must lie within.
struct Bounds {
    float minX, maxX, minY, maxY;
};

TEST_F(SpreadSystemTest, TiltsStayWithinTheBoundsOfTheActiveState) {
    const Bounds cases[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {-2, 3, -1, 4}, {0, 5, -5, 0}};
    for (const Bounds& b : cases) {
        SpreadSystem spread;
        // The entry takes the maximum before the minimum on each axis, the reverse of Bounds,
        // hence the swapped order here.
        spread.BulletSpreadParams(
            {{WeaponAnimationSystem::kNoActiveState, b.maxX, b.minX, b.maxY, b.minY}});
        // Many shots are drawn because a single one could fall within the bounds by luck.
        for (int i = 0; i < 200; ++i) {
            spread.BulletSpreadProcessing(muzzle->GetTransform(), nullptr);
            const Quaternion q = muzzle->GetTransform().LocalRotation();
            // Recover the pitch and yaw: forward = yaw(y) * pitch(x) * (0, 0, 1).
            const engine::Vector3 f = q * engine::Vector3::Forward();
            // A positive pitch points the muzzle down, hence the minus sign: a tilt of 3 degrees
            // gives f.y = -0.052, and asin(0.052) is 3 degrees again.
            const float pitch = engine::Mathf::kRad2Deg * std::asin(-f.y);
            const float yaw = engine::Mathf::kRad2Deg * std::atan2(f.x, f.z);
            EXPECT_GE(pitch, b.minX - 1e-3f);
            EXPECT_LE(pitch, b.maxX + 1e-3f);
            EXPECT_GE(yaw, b.minY - 1e-3f);
            EXPECT_LE(yaw, b.maxY + 1e-3f);
            // Pitch and yaw alone leave the right-hand axis level, so any height in it would be
            // roll.
            EXPECT_NEAR((q * engine::Vector3::Right()).y, 0.0f, 1e-4f);  // no roll
        }
    }
}

TEST_F(SpreadSystemTest, AnEntryOfOneDegreeTiltsEveryShotByExactlyThat) {
    SpreadSystem spread;
    // With minimum and maximum equal there is no room for chance, so one shot is enough to check.
    spread.BulletSpreadParams({{WeaponAnimationSystem::kNoActiveState, 1, 1, 0, 0}});
    spread.BulletSpreadProcessing(muzzle->GetTransform(), nullptr);
    EXPECT_NEAR(
        Quaternion::Angle(Quaternion::Euler(1, 0, 0), muzzle->GetTransform().LocalRotation()), 0.0f,
        1e-3f);
}

TEST_F(SpreadSystemTest, AStateWithoutAnEntryKeepsThePreviousTilt) {
    SpreadSystem spread;
    // A tilt that neither entry could produce, so finding it afterwards shows that the rotation
    // was left alone and not reset to zero.
    muzzle->GetTransform().SetLocalRotation(Quaternion::Euler(3, -2, 0));
    spread.BulletSpreadParams({{"Idle", 0, 0, 0, 0}, {"Walk", 0, 0, 0, 0}});
    spread.BulletSpreadProcessing(muzzle->GetTransform(), nullptr);  // "No active state"
    EXPECT_NEAR(
        Quaternion::Angle(Quaternion::Euler(3, -2, 0), muzzle->GetTransform().LocalRotation()),
        0.0f, 1e-3f);
}

TEST_F(SpreadSystemTest, TheLaterOfTwoEntriesForOneStateDecides) {
    SpreadSystem spread;
    // The entries differ in axis as well as size. Using the first would give a pitch of 4, adding
    // both a mix, and only the second gives a pure yaw of 2.
    spread.BulletSpreadParams({{WeaponAnimationSystem::kNoActiveState, 4, 4, 0, 0},
                               {WeaponAnimationSystem::kNoActiveState, 0, 0, 2, 2}});
    spread.BulletSpreadProcessing(muzzle->GetTransform(), nullptr);
    EXPECT_NEAR(
        Quaternion::Angle(Quaternion::Euler(0, 2, 0), muzzle->GetTransform().LocalRotation()), 0.0f,
        1e-3f);
}

}  // namespace
}  // namespace Korvex::testing
