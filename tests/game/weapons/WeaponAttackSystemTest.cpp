/*
 * Tests a weapon's attack from the trigger to its effect on the level. A test equips a weapon
 * template, places a target in the line of fire, holds fire for some frames and then reads the
 * level's counters, the totals in Ui_Man, the log and the target itself. Frames last 1/32 of a
 * second and the rifle's cool-down is four of them, so four frames usually pass between two single
 * shots. The same frames also complete the removal of a destroyed target before the next one takes
 * its place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WeaponTestSupport.h"
#include "engine/animation/Animator.h"
#include "engine/core/Objects.h"
#include "engine/core/ResourceCache.h"
#include "engine/device/KeyCode.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/Coll_target.h"
#include "game/level/SoundManage.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace Korvex::testing {
namespace {

using engine::Vector3;
using range::Ui_Man;

class WeaponAttackSystemTest : public ::testing::Test {
protected:
    WeaponRange range;
};

// --- the trigger and the cool-down ------------------------------------------------------------

TEST_F(WeaponAttackSystemTest, HoldingFireShootsOncePerCoolDownAndSpendsOneOfEach) {
    WeaponAttackSystem& rifle = range.Equip("Templates/Rifle");
    WeaponReloadSystem& magazine = *rifle.WeaponReloadSystem();
    // Set below the magazine's 30 so that the two stocks cannot be mistaken for each other: three
    // shots take one to 17 and the other to 27.
    range.Level().Total_buttlets = 20;

    // 12 frames of 1/32 s with a 0.125 s cool-down: shots in frames 1, 5 and 9.
    range.HoldFire(12);

    EXPECT_EQ(range.CountLines("fire"), 3);
    EXPECT_EQ(magazine.BulletCount(), 27);
    EXPECT_EQ(range.Level().Total_buttlets, 17);
    EXPECT_EQ(Ui_Man::bb_count, 3);
}

TEST_F(WeaponAttackSystemTest, AZeroDelayFiresEveryFrame) {
    WeaponAttackSystem& rifle = range.Equip("Templates/Rifle");
    rifle.Delay1(0.0f);
    // The call is made by hand because the new delay would otherwise not reach the value used for
    // firing.
    rifle.Start();  // the configured delay is copied at start
    range.HoldFire(5);
    EXPECT_EQ(range.CountLines("fire"), 5);
}

// Columns: level bullets, seconds left, cartridges in the magazine, spare cartridges, reload
// under way, expected shots, expected empty clicks.
struct GateCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    int32_t bullets;
    float seconds;
    int32_t cartridges;
    // Decides whether an empty magazine clicks again and again or clicks once and starts a reload.
    int32_t spare;
    bool reloading;
    int shots;
    // Counted by the sound of the empty weapon, since a click writes no line to the log and spends
    // nothing.
    int clicks;
};

class FiringGateTest : public WeaponAttackSystemTest,
                       public ::testing::WithParamInterface<GateCase> {};

TEST_P(FiringGateTest, FiresOrClicksOnlyWhenTheGateAllows) {
    const GateCase& c = GetParam();
    WeaponAttackSystem& rifle = range.Equip("Templates/Rifle");
    WeaponReloadSystem& magazine = *rifle.WeaponReloadSystem();
    range.SampleVoices(*rifle.GetComponent<engine::AudioSource>());
    if (c.reloading) {
        // The magazine is emptied so that the key press has something to reload. The case's own
        // cartridges are put in only once the reload is running, which is how a full magazine can
        // be tested in the middle of one.
        magazine.BulletCount(0);
        range.Tap(engine::KeyCode::R);
        ASSERT_TRUE(magazine.IsReloading());
    }
    magazine.BulletCount(c.cartridges);
    magazine.ClipCount(c.spare);
    range.Level().Total_buttlets = c.bullets;
    range.Clock().timer = c.seconds;

    // Eight frames are 0.25 seconds, so an open gate lets through frames 1 and 5. That is too
    // short for a reload to finish and refill the magazine before the count below.
    range.HoldFire(8);  // two cool-downs

    EXPECT_EQ(range.CountLines("fire"), c.shots);
    EXPECT_EQ(range.VoicesOf(rifle.EmptySound().get()), c.clicks);
    // Holds for every case, including those that only click: an empty click must not take the
    // count below zero.
    EXPECT_EQ(magazine.BulletCount(), c.cartridges - c.shots);
    EXPECT_EQ(Ui_Man::bb_count, c.shots);
}

INSTANTIATE_TEST_SUITE_P(
    Gate, FiringGateTest,
    ::testing::Values(
        GateCase{"open", 10, 30.0f, 30, 100, false, 2, 0},
        GateCase{"no_level_bullets", 0, 30.0f, 30, 100, false, 0, 0},
        GateCase{"half_a_second_left", 10, 0.5f, 30, 100, false, 0, 0},
        GateCase{"countdown_runs_below_half_a_second", 10, 0.6f, 30, 100, false, 1, 0},
        GateCase{"empty_magazine_no_spare_clicks", 10, 30.0f, 0, 0, false, 0, 2},
        GateCase{"empty_magazine_clicks_once_and_reloads", 10, 30.0f, 0, 100, false, 0, 1},
        GateCase{"click_ignores_the_level", 0, 0.0f, 0, 0, false, 0, 2},
        GateCase{"reloading_full", 10, 30.0f, 30, 100, true, 0, 0},
        GateCase{"reloading_empty", 10, 30.0f, 0, 100, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponAttackSystemTest, EachShotPlaysItsSoundAndBothParticleEffects) {
    WeaponAttackSystem& rifle = range.Equip("Templates/Rifle");
    // Sampling is set up before the shot, so that a sound starting in the first frame is counted.
    range.SampleVoices(*rifle.GetComponent<engine::AudioSource>());
    range.HoldFire(1);
    EXPECT_EQ(range.VoicesOf(rifle.AttackSound().get()), 1);
    EXPECT_TRUE(rifle.MuzzleFlash()->IsPlaying());
    EXPECT_TRUE(rifle.CartridgeEjection()->IsPlaying());
}

// --- targets ----------------------------------------------------------------------------------

TEST_F(WeaponAttackSystemTest, ASteelPlateFallsAndCountsOnceThenOnlyRings) {
    range.Equip("Templates/Rifle");
    engine::GameObject& plate = range.Place("Templates/SteelPlate", {0, 1.6f, 10});
    auto* marker = plate.GetComponent<range::Coll_target>();
    auto* sounds = engine::FindObjectOfType<range::SoundManage>();

    range.HoldFire(1);
    ASSERT_TRUE(marker->iscoll);
    // The level starts with 100 targets, and the total goes down as the count in Ui_Man goes up.
    EXPECT_EQ(range.Level().Total_target, 99);
    EXPECT_EQ(Ui_Man::tt_count, 1);
    EXPECT_EQ(range.CountLines("coll"), 1);
    const engine::Quaternion fallen = plate.GetTransform().Rotation();
    EXPECT_NEAR(engine::Quaternion::Angle(engine::Quaternion::Euler(-90, 0, 0), fallen), 0.0f,
                0.01f);

    // The fallen plate lies flat across the line of fire: put it back in the way for a
    // second hit, which rings but counts nothing and turns nothing.
    plate.GetTransform().SetRotation(engine::Quaternion::Identity());
    // Lets the cool-down run out; without these frames the next pull would not fire.
    range.RunFrames(4);
    // Silences the ring of the first hit, so that a playing source afterwards can only come from
    // the second.
    sounds->S_Source->Stop();
    range.HoldFire(1);
    EXPECT_TRUE(sounds->S_Source->IsPlaying());
    EXPECT_EQ(range.Level().Total_target, 99);
    EXPECT_EQ(Ui_Man::tt_count, 1);
    EXPECT_EQ(range.CountLines("coll"), 1);
    EXPECT_NEAR(
        engine::Quaternion::Angle(engine::Quaternion::Identity(), plate.GetTransform().Rotation()),
        0.0f, 0.01f);
}

TEST_F(WeaponAttackSystemTest, ATaggedPlateWithoutMarkerRingsButIsNeverCounted) {
    range.Equip("Templates/Rifle");
    engine::GameObject& plate = range.Place("Templates/LoosePlate", {0, 1.6f, 10});
    auto* sounds = engine::FindObjectOfType<range::SoundManage>();
    range.HoldFire(1);
    EXPECT_TRUE(sounds->S_Source->IsPlaying());
    // Ringing depends on the tag, while counting and falling need the marker, so the total stays
    // at 100 and the plate stays upright.
    EXPECT_EQ(range.Level().Total_target, 100);
    EXPECT_NEAR(
        engine::Quaternion::Angle(engine::Quaternion::Identity(), plate.GetTransform().Rotation()),
        0.0f, 0.01f);
}

TEST_F(WeaponAttackSystemTest, AnimatedTargetsStopTheirAnimationWhenCounted) {
    range.Equip("Templates/Rifle");
    engine::GameObject& swing = range.Place("Templates/SwingPlate", {0, 1.6f, 10});
    range.HoldFire(1);
    // The animation has to stop on being hit, or it would go on moving a target that has already
    // been counted.
    EXPECT_FALSE(swing.GetComponent<engine::Animator>()->Enabled());
    // The first plate is cleared away because the next one is placed at the very same spot.
    engine::Destroy(swing);
    range.RunFrames(4);

    engine::GameObject& moving = range.Place("Templates/MovingPlate", {0, 1.6f, 10});
    range.HoldFire(1);
    EXPECT_FALSE(moving.GetComponent<engine::Animator>()->Enabled());
    EXPECT_TRUE(moving.GetComponent<range::Coll_target>()->iscoll);
    EXPECT_EQ(range.Level().Total_target, 98);
    // A moving plate stops where it was hit; it is laid down from the next frame on.
    EXPECT_NEAR(
        engine::Quaternion::Angle(engine::Quaternion::Identity(), moving.GetTransform().Rotation()),
        0.0f, 0.01f);
}

TEST_F(WeaponAttackSystemTest, AWoodenPlateTipsItsArmOrLeavesItsStand) {
    range.Equip("Templates/Rifle");
    engine::GameObject& rack = range.Place("Templates/WoodRack", {0, 1.6f, 10});
    // Held as a reference into the rack, so it must not be used after the rack is destroyed below.
    engine::Transform& arm = *rack.GetTransform().Find("Arm");
    range.HoldFire(1);
    // With an arm present, it is the arm that tips over, by the same quarter turn as a steel
    // plate.
    EXPECT_NEAR(engine::Quaternion::Angle(engine::Quaternion::Euler(-90, 0, 0), arm.Rotation()),
                0.0f, 0.01f);
    EXPECT_EQ(range.Level().Total_target, 99);
    engine::Destroy(rack);
    range.RunFrames(4);

    engine::GameObject& stand = range.Place("Templates/WoodStand", {0, 1.6f, 10});
    range.HoldFire(1);
    // One more frame lets the struck plate disappear from the stand, which itself remains in the
    // scene.
    range.Frame();
    EXPECT_EQ(stand.GetTransform().ChildCount(), 0);
    EXPECT_EQ(range.Level().Total_target, 98);
    EXPECT_EQ(range.CountLines("coll"), 2);
}

// Columns: the bottle's material, the shatter effect expected (or none), the colour line
// expected in the log (or none).
struct BottleCase {
    const char* material;
    // Doubles as the name of the object searched for in the scene after the hit.
    const char* effect;
    // Null does not mean that no effect appears: the blue bottle shatters in its colour without
    // writing a colour line.
    const char* colourLine;
};

class BottleTest : public WeaponAttackSystemTest,
                   public ::testing::WithParamInterface<BottleCase> {};

TEST_P(BottleTest, ABottleCountsShattersInItsColourAndDisappears) {
    const BottleCase& c = GetParam();
    range.Equip("Templates/Rifle");
    engine::GameObject& bottle = range.Place("Templates/Bottle", {0, 1.6f, 10});
    // Replaced before the shot, as the colour of the shards is chosen by the bottle's material at
    // the moment of the hit.
    bottle.GetComponent<engine::MeshRenderer>()->sharedMaterial =
        engine::Resources::Load<engine::Material>(std::string("Materials/") + c.material);
    auto* sounds = engine::FindObjectOfType<range::SoundManage>();

    range.HoldFire(1);

    EXPECT_EQ(range.Level().Total_target, 99);
    EXPECT_EQ(Ui_Man::tt_count, 1);
    EXPECT_TRUE(sounds->S_Source->IsPlaying());
    // The suffix shows that the name was read from the renderer's own instance of the material and
    // not from the shared one.
    EXPECT_EQ(range.CountLines(std::string(c.material) + " (Instance)"), 1);
    // Adding both colours catches a line for the wrong one as well: a red bottle that logged Red
    // and Green would give 2.
    EXPECT_EQ(range.CountLines("Red") + range.CountLines("Green"), c.colourLine ? 1 : 0);
    if (c.colourLine) {
        EXPECT_EQ(range.CountLines(c.colourLine), 1);
    }
    EXPECT_EQ(range.Find("Bottle(Clone)"), nullptr);  // gone at the end of the frame
    engine::GameObject* shards = c.effect ? range.Find(c.effect) : nullptr;
    EXPECT_EQ(shards != nullptr, c.effect != nullptr);
    if (shards) {
        // The shards must appear where the bottle stood, not at the muzzle or at the origin.
        EXPECT_NEAR(engine::Vector3::Distance(shards->GetTransform().Position(), {0, 1.6f, 10}),
                    0.0f, 1e-4f);
        // The effect removes itself; just over two seconds later it must be gone from the scene.
        range.RunSeconds(2.1);
        EXPECT_EQ(range.Find(c.effect), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, BottleTest,
                         ::testing::Values(BottleCase{"BP_general_color_1", "Red", "Red"},
                                           BottleCase{"BP_general_color_2", "Green", "Green"},
                                           BottleCase{"BP_general_color_3", "Blue", nullptr},
                                           BottleCase{"Plain", nullptr, nullptr}),
                         [](const auto& info) { return std::string(info.param.material); });

TEST_F(WeaponAttackSystemTest, AShotgunBlastOnOneBottleCountsItOnceAndStraightensTheMuzzle) {
    WeaponAttackSystem& shotgun = range.Equip("Templates/Shotgun");
    range.Place("Templates/Bottle", {0, 1.6f, 5});
    range.HoldFire(1);
    EXPECT_EQ(range.Level().Total_target, 99);
    EXPECT_EQ(Ui_Man::tt_count, 1);
    // A blast costs one cartridge and one level bullet, however many rays it casts.
    EXPECT_EQ(shotgun.WeaponReloadSystem()->BulletCount(), 29);
    EXPECT_EQ(range.Level().Total_buttlets, 99);
    EXPECT_EQ(range.CountLines("BP_general_color_1 (Instance)"), 1);
    // Spread tilts the muzzle for the rays of a blast. It has to be straight again afterwards, or
    // the tilt would carry over to whatever uses the muzzle next.
    const engine::Quaternion muzzle = shotgun.AttackPoint()->GetTransform().LocalRotation();
    EXPECT_NEAR(engine::Quaternion::Angle(engine::Quaternion::Identity(), muzzle), 0.0f, 1e-4f);
}

TEST_F(WeaponAttackSystemTest, RaysDamageTheRootOfWhatTheyHitButNotAChildHealth) {
    range.Equip("Templates/Rifle");
    engine::GameObject& dummy = range.Place("Templates/Dummy", {0, 1.6f, 10});
    range.HoldFire(1);
    // The ray strikes the limb, but the blow of 10 arrives at the health on the root, and exactly
    // once.
    EXPECT_EQ(dummy.GetComponent<TestHealth>()->blows, (std::vector<int32_t>{10}));
    // The mark of the steel surface sticks to the struck limb.
    EXPECT_NE(dummy.GetTransform().Find("Limb/Mark(Clone)"), nullptr);
    engine::Destroy(dummy);
    range.RunFrames(4);

    engine::GameObject& limbDummy = range.Place("Templates/LimbDummy", {0, 1.6f, 10});
    range.HoldFire(1);
    // Here the health sits on a child and the root has none, so the same shot does no damage: the
    // search goes to the root and not down from it.
    EXPECT_TRUE(limbDummy.GetComponentInChildren<TestHealth>()->blows.empty());
}

TEST_F(WeaponAttackSystemTest, ADefaultRayBulletCastsOneHarmlessRayWithoutEffects) {
    range.Equip("Templates/Plain");
    engine::GameObject& dummy = range.Place("Templates/Dummy", {0, 1.6f, 10});
    range.HoldFire(1);
    // A blow of 0 is still recorded, which shows both that a ray was cast and that there was only
    // one.
    EXPECT_EQ(dummy.GetComponent<TestHealth>()->blows, (std::vector<int32_t>{0}));
    // The same limb receives a mark from the rifle, so having no children means that this weapon
    // leaves none.
    EXPECT_EQ(dummy.GetTransform().Find("Limb")->ChildCount(), 0);
}

TEST_F(WeaponAttackSystemTest, ShotsPassThroughTriggerVolumesAndLeaveNoMarkOnThem) {
    range.Equip("Templates/Rifle");
    // A ladder volume with a steel surface material, right in the line of fire.
    engine::GameObject& ladder = range.Place("Templates/LadderVolume", {0, 1.6f, 5});
    engine::GameObject& plate = range.Place("Templates/SteelPlate", {0, 1.6f, 10});
    range.HoldFire(1);
    EXPECT_TRUE(plate.GetComponent<range::Coll_target>()->iscoll);
    // The mark is on the plate behind the volume, so the ray did not merely skip the damage but
    // went on to the next surface.
    EXPECT_NE(plate.GetTransform().Find("Mark(Clone)"), nullptr);
    EXPECT_EQ(ladder.GetTransform().ChildCount(), 0);
}

// --- physical bullets and thrown objects ------------------------------------------------------

TEST_F(WeaponAttackSystemTest, ALauncherSendsAPhysicalBulletThatDamagesByItself) {
    range.Equip("Templates/Launcher");
    // The same kind of target takes no damage from a ray, since its health is on the child. The
    // bullet does reach it, because it looks at what it struck.
    engine::GameObject& dummy = range.Place("Templates/LimbDummy", {0, 1.6f, 6});
    range.HoldFire(1);
    EXPECT_EQ(range.CountLines("fire"), 1);
    // The flight takes an unknown number of steps, so the scene runs until the first blow lands,
    // and the test fails if none comes within the limit of 200.
    ASSERT_TRUE(range.Game().Scene().RunUntil(
        [&] { return !dummy.GetComponentInChildren<TestHealth>()->blows.empty(); }, 200));
    // Struck, then caught in its own blast: a bullet does not climb to the root.
    range.Frame();
    // The first 7 is the impact and the second the blast, which arrives by the end of the extra
    // frame.
    EXPECT_EQ(dummy.GetComponentInChildren<TestHealth>()->blows, (std::vector<int32_t>{7, 7}));
}

TEST_F(WeaponAttackSystemTest, AThrowSpendsAtThePressAndThrowsAfterTheWait) {
    WeaponAttackSystem& thrower = range.Equip("Templates/Thrower");
    range.HoldFire(1);
    // The cost is taken at once although the object is still in hand, so a second press during the
    // wait could not spend the same grenade.
    EXPECT_EQ(thrower.WeaponReloadSystem()->BulletCount(), 29);
    EXPECT_EQ(range.Level().Total_buttlets, 99);
    range.RunSeconds(1.4);
    // The two checks enclose the moment of the throw: nothing is there about 1.4 seconds after the
    // press, and the object exists about 0.15 seconds later.
    EXPECT_EQ(range.Find("Lob(Clone)"), nullptr);
    range.RunSeconds(0.15);
    EXPECT_NE(range.Find("Lob(Clone)"), nullptr);
}

TEST_F(WeaponAttackSystemTest, AThrowPutAwayDuringTheWaitIsKept) {
    WeaponAttackSystem& thrower = range.Equip("Templates/Thrower");
    range.HoldFire(1);
    // Happens after the cost was taken but before the throw, so the wait has to be broken off and
    // the cost returned.
    thrower.GetGameObject().SetActive(false);
    range.RunSeconds(2.0);
    EXPECT_EQ(range.Find("Lob(Clone)"), nullptr);
    // All three counts go back to where they stood before the press: cartridges, level bullets and
    // shots fired.
    EXPECT_EQ(thrower.WeaponReloadSystem()->BulletCount(), 30) << "the grenade is kept";
    EXPECT_EQ(range.Level().Total_buttlets, 100);
    EXPECT_EQ(Ui_Man::bb_count, 0);
    thrower.GetGameObject().SetActive(true);
    range.RunSeconds(2.0);  // the rest of the cool-down
    range.HoldFire(1);
    range.RunSeconds(1.6);
    EXPECT_NE(range.Find("Lob(Clone)"), nullptr) << "and thrown later";
    // Only the second press is paid for. A count of 28 would mean that the abandoned throw was
    // charged as well.
    EXPECT_EQ(thrower.WeaponReloadSystem()->BulletCount(), 29);
}

// --- configuration faults ---------------------------------------------------------------------

TEST_F(WeaponAttackSystemTest, AFullyEquippedWeaponReportsNoFaults) {
    range.Equip("Templates/Rifle");
    range.Place("Templates/SteelPlate", {0, 1.6f, 10});
    // Long enough for two shots, so faults that show up only on a later shot are caught too.
    range.HoldFire(8);
    const auto errors = range.Log().Messages(engine::LogLevel::Error);
    const auto warnings = range.Log().Messages(engine::LogLevel::Warning);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Columns: a target missing what its kind needs, the error expected, whether it is gone after
// the hit. Each is still counted.
struct FaultyTarget {
    const char* path;
    // Null means that this case asks for no particular message.
    const char* error;
    // Tells a target that is taken out of the scene from one that stays where it was hit.
    bool removed;
};

TEST_F(WeaponAttackSystemTest, ATargetMissingWhatItsKindNeedsIsReportedAndStillCounts) {
    const FaultyTarget cases[] = {
        {"Templates/LoneWood", nullptr, true},
        {"Templates/StillMover", "the target 'StillMover(Clone)' has no animation to stop", false},
        {"Templates/PaintlessBottle",
         "the bottle 'PaintlessBottle(Clone)' has no MeshRenderer, so it shatters without colour",
         true},
    };
    int counted = 0;
    for (const FaultyTarget& c : cases) {
        range.Equip("Templates/Rifle");
        engine::GameObject& placed = range.Place(c.path, {0, 1.6f, 10});
        // The reference turns empty when the object is destroyed, so it can be tested after the
        // hit, when the plain reference may no longer be used.
        engine::Ref<engine::GameObject> alive(&placed);
        range.HoldFire(1);
        range.Frame();
        // The range is shared by the three cases, so the total keeps falling: 99, 98, then 97.
        EXPECT_EQ(range.Level().Total_target, 100 - ++counted) << c.path;
        EXPECT_EQ(!alive, c.removed) << c.path;
        if (c.error) {
            EXPECT_TRUE(range.Log().Contains(engine::LogLevel::Error, c.error)) << c.path;
        }
        // A target that survived its hit would stand in front of the next one and take its shot.
        if (alive) {
            engine::Destroy(*alive);
        }
        range.RunFrames(4);
    }
}

TEST_F(WeaponAttackSystemTest, AWeaponWithoutItsMagazineReportsOnceAndNeverFires) {
    WeaponAttackSystem& rifle = range.Equip("Templates/Rifle");
    engine::Destroy(*rifle.GetComponent<WeaponReloadSystem>());
    // Destruction takes effect at the end of a frame, so the magazine is really gone before Start
    // runs again.
    range.Frame();
    rifle.Start();
    range.HoldFire(8);
    EXPECT_EQ(range.CountLines("fire"), 0);
    // The lines are counted instead of merely searched for, because a report repeated by each of
    // the eight frames would also be found by a search.
    int reports = 0;
    for (const std::string& line : range.Log().Messages(engine::LogLevel::Error)) {
        reports += line.find("WeaponAttackSystem on 'Rifle(Clone)' needs a WeaponReloadSystem") !=
                           std::string::npos
                       ? 1
                       : 0;
    }
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace Korvex::testing
