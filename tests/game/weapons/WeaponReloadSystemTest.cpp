#include <gtest/gtest.h>

#include "WeaponTestSupport.h"
#include "engine/device/KeyCode.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace Korvex::testing {
namespace {

using engine::KeyCode;

// Sets the magazine of the equipped rifle (reload 1.5 s, empty reload 2 s, reserve up to 300).
void Load(WeaponReloadSystem& m, ReloadType type, int32_t capacity, int32_t bullets,
          int32_t spare) {
    m.W_ReloadType(type);
    m.MaxBulletCount(capacity);
    m.BulletCount(bullets);
    m.ClipCount(spare);
}

// Columns: capacity, cartridges left, spare cartridges, expected wait (s), cartridges and
// spare after the reload.
struct ReloadCase {
    int32_t capacity;
    int32_t bullets;
    int32_t spare;
    double wait;
    int32_t bulletsAfter;
    int32_t spareAfter;
};

class ReloadTest : public ::testing::TestWithParam<ReloadCase> {
protected:
    WeaponRange range;
};

TEST_P(ReloadTest, AReloadWaitsThenMovesSpareCartridgesIntoTheMagazine) {
    const ReloadCase& c = GetParam();
    WeaponReloadSystem& m = *range.Equip("Templates/Rifle").WeaponReloadSystem();
    Load(m, ReloadType::Default, c.capacity, c.bullets, c.spare);

    range.Device().KeyDown(KeyCode::R);
    range.Frame();
    range.Device().KeyUp(KeyCode::R);
    EXPECT_TRUE(m.IsReloading());
    range.RunSeconds(c.wait - 2 * WeaponRange::kFrame);
    EXPECT_TRUE(m.IsReloading());
    EXPECT_EQ(m.BulletCount(), c.bullets);

    // Firing stays blocked until the reload is over.
    range.HoldFire(1);
    EXPECT_EQ(range.CountLines("fire"), 0);
    range.RunFrames(3);
    EXPECT_FALSE(m.IsReloading());
    EXPECT_EQ(m.BulletCount(), c.bulletsAfter);
    EXPECT_EQ(m.ClipCount(), c.spareAfter);
}

INSTANTIATE_TEST_SUITE_P(Magazines, ReloadTest,
                         ::testing::Values(ReloadCase{30, 5, 100, 1.5, 30, 75},
                                           ReloadCase{30, 0, 100, 2.0, 30, 70},
                                           ReloadCase{30, 20, 20, 1.5, 30, 10},
                                           ReloadCase{30, 0, 12, 2.0, 12, 0}));

class ReloadSystemTest : public ::testing::Test {
protected:
    WeaponReloadSystem& Rifle() { return *range.Equip("Templates/Rifle").WeaponReloadSystem(); }
    WeaponRange range;
};

TEST_F(ReloadSystemTest, ASequentialReloadWaitsLongerForEachMissingCartridge) {
    // Start 0.5 s, 0.4 s per cartridge, a magazine of 6 with 2 left: 0.5 + 4 x 0.4 = 2.1 s.
    WeaponReloadSystem& m = *range.Equip("Templates/Pump").WeaponReloadSystem();
    EXPECT_FLOAT_EQ(m.CalculateMaxTime(2, 6, 0.5f, 0.4f), 2.1f);
    range.Device().KeyDown(KeyCode::R);
    range.Frame();
    range.Device().KeyUp(KeyCode::R);
    range.RunSeconds(2.0);
    EXPECT_EQ(m.BulletCount(), 2);
    EXPECT_TRUE(m.IsReloading());
    range.RunSeconds(0.15);
    EXPECT_EQ(m.BulletCount(), 6);  // filled in one step at the end
    EXPECT_EQ(m.ClipCount(), 6);
    EXPECT_FALSE(m.IsReloading());
}

TEST_F(ReloadSystemTest, APressWithoutSpareCartridgesDoesNothing) {
    WeaponReloadSystem& m = Rifle();
    Load(m, ReloadType::Default, 30, 0, 0);
    range.Tap(KeyCode::R);
    EXPECT_FALSE(m.IsReloading());
}

TEST_F(ReloadSystemTest, OverlappingReloadsEachMoveCartridgesWhenTheyEnd) {
    WeaponReloadSystem& m = Rifle();
    Load(m, ReloadType::Default, 30, 10, 100);
    range.Tap(KeyCode::R);  // waits 1.5 s
    range.RunSeconds(1.0);
    m.BulletCount(0);       // spent meanwhile by other means
    range.Tap(KeyCode::R);  // the second, on an empty magazine, waits 2 s
    range.RunSeconds(0.6);
    // The first has ended: magazine full, the reload reads as over though the second runs.
    EXPECT_FALSE(m.IsReloading());
    EXPECT_EQ(m.BulletCount(), 30);
    EXPECT_EQ(m.ClipCount(), 70);
    m.BulletCount(25);
    range.RunSeconds(1.5);
    EXPECT_EQ(m.BulletCount(), 30);
    EXPECT_EQ(m.ClipCount(), 65);
}

TEST_F(ReloadSystemTest, AReloadCutShortByPuttingTheWeaponAwayIsCancelled) {
    WeaponReloadSystem& m = Rifle();
    Load(m, ReloadType::Default, 30, 10, 100);
    range.Tap(KeyCode::R);
    m.GetGameObject().SetActive(false);
    range.RunSeconds(2.0);
    m.GetGameObject().SetActive(true);
    EXPECT_FALSE(m.IsReloading());
    EXPECT_EQ(m.BulletCount(), 10);
    EXPECT_EQ(m.ClipCount(), 100);
    range.HoldFire(1);
    EXPECT_EQ(range.CountLines("fire"), 1) << "the weapon fires again when taken up";
}

TEST_F(ReloadSystemTest, AFullMagazineDoesNotReload) {
    WeaponReloadSystem& m = Rifle();
    Load(m, ReloadType::Default, 30, 30, 40);
    range.Tap(KeyCode::R);
    EXPECT_FALSE(m.IsReloading());
    range.HoldFire(1);
    EXPECT_EQ(range.CountLines("fire"), 1);
    EXPECT_EQ(m.ClipCount(), 40);
}

// A phone has no reload key: the fire press on an empty magazine clicks once and reloads.
TEST_F(ReloadSystemTest, AnEmptyMagazineReloadsOnTheNextFirePress) {
    WeaponAttackSystem& rifle = range.Equip("Templates/Rifle");
    WeaponReloadSystem& m = *rifle.WeaponReloadSystem();
    Load(m, ReloadType::Default, 30, 0, 100);
    range.SampleVoices(*rifle.GetComponent<engine::AudioSource>());
    range.HoldFire(8);
    EXPECT_TRUE(m.IsReloading());
    EXPECT_EQ(range.VoicesOf(rifle.EmptySound().get()), 1) << "one click, not one per cool-down";
    range.RunSeconds(2.0);
    EXPECT_FALSE(m.IsReloading());
    EXPECT_EQ(m.BulletCount(), 30);
    EXPECT_EQ(m.ClipCount(), 70);
    range.HoldFire(1);
    EXPECT_EQ(range.CountLines("fire"), 1);
}

TEST_F(ReloadSystemTest, TheCountSettersCapAtCapacityButNotBelowZero) {
    WeaponReloadSystem& m = Rifle();
    // Columns: value written, stored cartridges; then the same for the reserve (cap 300).
    const std::pair<int32_t, int32_t> bullets[] = {{50, 30}, {30, 30}, {-1, -1}, {0, 0}};
    for (auto [written, stored] : bullets) {
        m.BulletCount(written);
        EXPECT_EQ(m.BulletCount(), stored) << written;
    }
    const std::pair<int32_t, int32_t> spare[] = {{500, 300}, {12, 12}, {-3, -3}};
    for (auto [written, stored] : spare) {
        m.ClipCount(written);
        EXPECT_EQ(m.ClipCount(), stored) << written;
    }
    m.BulletCount(0);
    EXPECT_TRUE(m.BulletsIsEmpty());
    m.ClipCount(0);
    EXPECT_TRUE(m.ClipsIsEmpty());
}

}  // namespace
}  // namespace Korvex::testing
