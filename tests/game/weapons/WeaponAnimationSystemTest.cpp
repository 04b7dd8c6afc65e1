/*
 * Tests how a weapon's animation system turns input and weapon state into animator parameters and
 * into the one active state that spread and crosshair are chosen by. The fixture equips a rifle on
 * a range and keeps pointers to its animation system, animator and magazine. Tests press keys or
 * set the flags in Ui_Man, run frames and then compare both outputs. Flags and keys stay set until
 * a test clears them, so a release has to be followed by a frame before its effect can be read.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "WeaponTestSupport.h"
#include "engine/animation/Animator.h"
#include "engine/device/KeyCode.h"
#include "engine/physics/CharacterController.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponIdentifier.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace Korvex::testing {
namespace {

using engine::KeyCode;
using range::Ui_Man;

class WeaponAnimationSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The three pointers belong to the equipped rifle and are only borrowed, so they hold as
        // long as the range keeps that weapon.
        WeaponAttackSystem& rifle = range.Equip("Templates/Rifle");
        animation = rifle.WeaponAnimationSystem();
        animator = rifle.GetComponent<engine::Animator>();
        magazine = rifle.WeaponReloadSystem();
    }
    // Holds `keys` for `frames` frames (released afterwards).
    void Hold(std::initializer_list<KeyCode> keys, int frames) {
        for (KeyCode k : keys) {
            range.Device().KeyDown(k);
        }
        // The keys are released only after the last frame and no frame follows, so the caller
        // reads the state as it was with the keys still down.
        range.RunFrames(frames);
        for (KeyCode k : keys) {
            range.Device().KeyUp(k);
        }
    }

    WeaponRange range;
    WeaponAnimationSystem* animation = nullptr;
    engine::Animator* animator = nullptr;
    WeaponReloadSystem* magazine = nullptr;
};

TEST_F(WeaponAnimationSystemTest, MovementSetsTheParameterAndTheFirstActiveState) {
    range.Frame();
    EXPECT_EQ(animator->GetInteger("Movement"), 0);
    EXPECT_EQ(animation->ActiveState(), "Idle");

    // Three frames are run instead of one, as the movement axis builds up over time; it also falls
    // back gradually after a release.
    Hold({KeyCode::W}, 3);
    EXPECT_EQ(animator->GetInteger("Movement"), 1);
    EXPECT_EQ(animation->ActiveState(), "Walk");

    Hold({KeyCode::W, KeyCode::LeftShift}, 3);
    EXPECT_EQ(animator->GetInteger("Movement"), 2);
    EXPECT_EQ(animation->ActiveState(), "Run");

    // Strafing while holding run is walking.
    Hold({KeyCode::D, KeyCode::LeftShift}, 3);
    EXPECT_EQ(animator->GetInteger("Movement"), 1);
}

TEST_F(WeaponAnimationSystemTest, RunningStraightFromAStandstillReportsRun) {
    Hold({KeyCode::W, KeyCode::LeftShift}, 3);
    EXPECT_EQ(animator->GetInteger("Movement"), 2);
    EXPECT_EQ(animation->ActiveState(), "Run");
    // Going straight to a run must not leave the idle state set, or it could be reported in place
    // of Run.
    EXPECT_FALSE(animation->StateValue("Idle"));
}

TEST(WeaponAnimationStartTest, TheWeaponIsTakenUpUntilItsFirstUpdate) {
    WeaponRange range;
    WeaponAnimationSystem& animation = *range.Equip("Templates/Rifle").WeaponAnimationSystem();
    range.Frame();
    EXPECT_FALSE(animation.StateValue("TakeUp"));
    EXPECT_EQ(animation.ActiveState(), "Idle");
}

// The state the spread and the crosshair are chosen by follows what the weapon does now.
TEST_F(WeaponAnimationSystemTest, TheActiveStateFollowsWhatTheWeaponDoes) {
    range.Frame();
    EXPECT_EQ(animation->ActiveState(), "Idle");

    // The first shot of a press leaves at the standing spread, the next ones at the firing one.
    Ui_Man::isfire = true;
    // The single shot takes the magazine from 30 to 29. The state turns to Fire only with the next
    // frame, so this first shot is not yet judged as sustained fire.
    range.Frame();
    EXPECT_EQ(magazine->BulletCount(), 29);
    range.Frame();
    EXPECT_EQ(animation->ActiveState(), "Fire");
    Ui_Man::isfire = false;
    range.Frame();
    EXPECT_EQ(animation->ActiveState(), "Idle") << "letting go ends the sustained fire";

    Ui_Man::isaim = true;
    range.Frame();
    EXPECT_EQ(animation->ActiveState(), "Sight");
    Ui_Man::isfire = true;
    // Ten frames are more than two cool-downs of the rifle, long enough for sustained fire to show
    // if it could override aiming.
    range.RunFrames(10);
    EXPECT_EQ(animation->ActiveState(), "Sight") << "aiming keeps the sight's spread";
    Ui_Man::isfire = false;
    // The key stays down past the end of aiming, so that Walk takes over from Sight without a new
    // press.
    range.Device().KeyDown(KeyCode::W);
    range.RunFrames(3);
    EXPECT_EQ(animation->ActiveState(), "Sight") << "aiming while walking";
    Ui_Man::isaim = false;
    range.Frame();
    EXPECT_EQ(animation->ActiveState(), "Walk");
    range.Device().KeyUp(KeyCode::W);
    range.RunSeconds(1.0);  // the axis falls back
    EXPECT_EQ(animation->ActiveState(), "Idle");

    range.Device().KeyDown(KeyCode::LeftControl);
    range.Frame();
    EXPECT_EQ(animation->ActiveState(), "Crouch");
    range.Device().KeyUp(KeyCode::LeftControl);
    range.Frame();

    range.Tap(KeyCode::R);
    EXPECT_EQ(animation->ActiveState(), "Reload");
    // Just past the length of a reload; the state must then fall back without any further input.
    range.RunSeconds(2.1);
    EXPECT_EQ(animation->ActiveState(), "Idle");
}

// Columns: fire button held, cartridges, level bullets, seconds left, expected "Fire".
struct FireCase {
    bool held;
    // At zero a held trigger gives 0 instead of 1, provided that the level still has bullets and
    // time.
    int32_t cartridges;
    int32_t bullets;
    float seconds;
    // 1 means firing, 0 a pull on an empty magazine, and -1 no fire at all. The last is also the
    // answer when the trigger is held but the level's bullets or time have run out, as with 0.4
    // seconds left.
    int expected;
};

TEST_F(WeaponAnimationSystemTest, TheFireParameterFollowsTheTriggerWithoutCoolDownOrReload) {
    const FireCase cases[] = {
        {true, 30, 10, 30.0f, 1},  {true, 0, 10, 30.0f, 0},  {true, 0, 10, 0.4f, -1},
        {true, 0, 0, 30.0f, -1},   {true, 30, 0, 30.0f, -1}, {false, 30, 10, 30.0f, -1},
        {false, 0, 10, 30.0f, -1},
    };
    for (const FireCase& c : cases) {
        // The values are written anew for every row, because the frame of the row before may have
        // spent a cartridge, a bullet and some time.
        magazine->BulletCount(c.cartridges);
        range.Level().Total_buttlets = c.bullets;
        range.Clock().timer = c.seconds;
        Ui_Man::isfire = c.held;
        range.Frame();
        // Ui_Man holds the flag statically, so it is cleared before the check. The animator still
        // has the value set during the frame.
        Ui_Man::isfire = false;
        EXPECT_EQ(animator->GetInteger("Fire"), c.expected)
            << c.held << " " << c.cartridges << " " << c.bullets << " " << c.seconds;
    }
}

TEST_F(WeaponAnimationSystemTest, SightFollowsAiming) {
    Ui_Man::isaim = true;
    range.Frame();
    EXPECT_TRUE(animator->GetBool("Sight"));
    EXPECT_TRUE(animation->StateValue("Sight"));
    Ui_Man::isaim = false;
    range.Frame();
    EXPECT_FALSE(animator->GetBool("Sight"));
    EXPECT_FALSE(animation->StateValue("Sight"));
}

TEST_F(WeaponAnimationSystemTest, ReloadPressesChooseTheReloadAnimation) {
    // An empty magazine picks animation 0 and a partly filled one, 15 cartridges below, picks 1.
    // When the reload ends the parameter returns to -1.
    magazine->BulletCount(0);
    range.Device().KeyDown(KeyCode::R);
    range.Frame();
    range.Device().KeyUp(KeyCode::R);
    EXPECT_EQ(animator->GetInteger("Reload"), 0);
    EXPECT_EQ(animation->ActiveState(), "Reload");
    EXPECT_TRUE(animation->StateValue("Reload"));
    range.RunSeconds(2.1);  // the empty reload ends
    EXPECT_EQ(animator->GetInteger("Reload"), -1);
    EXPECT_FALSE(animation->StateValue("Reload"));

    magazine->BulletCount(15);
    range.Device().KeyDown(KeyCode::R);
    range.Frame();
    range.Device().KeyUp(KeyCode::R);
    EXPECT_EQ(animator->GetInteger("Reload"), 1);

    // Without spare cartridges nothing changes, not even once the reload has ended.
    range.RunSeconds(1.6);
    EXPECT_EQ(animator->GetInteger("Reload"), -1);
    // A marker outside the values seen above. If it is still 7 after the key press, the parameter
    // was not written at all, which a check for -1 could not tell.
    animator->SetInteger("Reload", 7);
    magazine->ClipCount(0);
    magazine->BulletCount(0);
    range.Tap(KeyCode::R);
    EXPECT_EQ(animator->GetInteger("Reload"), 7);
}

TEST_F(WeaponAnimationSystemTest, AReloadStartedByTheFirePressPlaysItsAnimation) {
    magazine->BulletCount(0);
    // No reload key is pressed here: pulling the trigger on an empty magazine starts the reload,
    // and the animation has to follow it in the same way.
    range.HoldFire(2);
    EXPECT_TRUE(magazine->IsReloading());
    EXPECT_EQ(animator->GetInteger("Reload"), 0);
    // The last spare cartridges: the animation still ends with the reload.
    magazine->ClipCount(0);
    range.RunSeconds(2.1);
    EXPECT_FALSE(magazine->IsReloading());
    EXPECT_EQ(animator->GetInteger("Reload"), -1);
}

TEST_F(WeaponAnimationSystemTest, CrouchIsSetOnPressAndClearedOnRelease) {
    range.Device().KeyDown(KeyCode::LeftControl);
    range.Frame();
    EXPECT_TRUE(animation->StateValue("Crouch"));
    // The key is still down but no longer newly pressed, so this second frame shows that the state
    // persists until the release.
    range.Frame();
    EXPECT_TRUE(animation->StateValue("Crouch"));
    range.Device().KeyUp(KeyCode::LeftControl);
    range.Frame();
    EXPECT_FALSE(animation->StateValue("Crouch"));
}

TEST_F(WeaponAnimationSystemTest, AWeaponChangeFiresTheTakeOutTrigger) {
    range.Frame();
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Idle");
    // The weapon already in hand is selected again; the request alone is enough to fire the
    // trigger.
    range.Inventory().SelectWeapon(animation->GetComponent<WeaponIdentifier>()->Weapon());
    // The second frame gives the animator time to leave Idle once the trigger has been set.
    range.RunFrames(2);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Draw");
}

TEST_F(WeaponAnimationSystemTest, TheJumpSwayRisesInTheAirAndSettlesOnTheGround) {
    animation->UseSway(true);
    animation->MaxYPosJump(0.5f);
    animation->SmoothJump(2.0f);
    animation->SmoothLand(8.0f);
    engine::Transform& weapon = animation->GetTransform();
    // The player's body has not touched the ground yet: it is in the air.
    float last = weapon.LocalPosition().y;
    for (int i = 0; i < 16; ++i) {
        range.Frame();
        // The rise must be strict in each of the 16 frames, so a sway that stalls halfway fails.
        EXPECT_GT(weapon.LocalPosition().y, last);
        last = weapon.LocalPosition().y;
    }
    auto* body = range.Find("Player")->GetComponent<engine::CharacterController>();
    for (int i = 0; i < 64; ++i) {
        // Each pass pushes the body down a little before the frame, keeping it in contact with the
        // ground. The assertion stops the test if contact is lost, as the sway would then rightly
        // rise again.
        body->Move({0, -0.05f, 0});
        ASSERT_TRUE(body->IsGrounded());
        range.Frame();
        // Equal heights are allowed here, unlike in the air, because the weapon may already have
        // settled.
        EXPECT_LE(weapon.LocalPosition().y, last);
        last = weapon.LocalPosition().y;
    }
    EXPECT_NEAR(last, 0.0f, 0.01f);
}

TEST_F(WeaponAnimationSystemTest, WithoutAnInventoryOnTheRootItReportsOnceAndDoesNothing) {
    // The object has no parent, so it is its own root, and it carries no inventory. The reload
    // system and animator are added so that the inventory is the one thing the message complains
    // about.
    engine::GameObject* loose = engine::GameObject::Create("Loose");
    auto* anim = loose->AddComponent<engine::Animator>();
    (void)anim;
    loose->AddComponent<WeaponReloadSystem>();
    auto* lonely = loose->AddComponent<WeaponAnimationSystem>();
    range.RunFrames(3);
    // The state stays at its starting value because no update gets as far as clearing it. Three
    // frames are run, yet the message must appear once.
    EXPECT_EQ(lonely->ActiveState(), "TakeUp");
    EXPECT_EQ(range.Log().CountOf("WeaponAnimationSystem on 'Loose' needs a PlayerInventory on its "
                                  "root object; the weapon's animation does nothing"),
              1);
}

}  // namespace
}  // namespace Korvex::testing
