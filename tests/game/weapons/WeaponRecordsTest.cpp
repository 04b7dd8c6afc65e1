/*
 * Checks weapon records as data and the effects a ray leaves on what it strikes. The record tests
 * create or load weapons and look at ids, names, the drop and a load error, while two smaller
 * tests cover the defaults of a bullet and the comparison of marks. The surface tests place a
 * template at z = 5, cast a ray at it with Shoot, build effect lists with Entry and hand both to
 * WeaponHit::OnRay. They then look for clones under the struck object or in the world, in some
 * cases after time has passed or the target has been moved or destroyed.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "WeaponTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/ResourceCache.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/weapons/GuidText.h"
#include "game/weapons/Marking.h"
#include "game/weapons/RayBullet.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponHit.h"
#include "game/weapons/WeaponIdentifier.h"

namespace Korvex::testing {
namespace {

// Lower-case digits only, anchored at both ends. The third group must open with 4, the version,
// and the fourth with 8, 9, a or b, the variant.
const std::regex kGuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

class WeaponRecordsTest : public ::testing::Test {
protected:
    // Building the range registers the weapon types and points the harness at the test content, so
    // the record loads below depend on it even where a test never mentions it.
    WeaponRange range;
};

TEST_F(WeaponRecordsTest, NewRecordsGetDistinctVersion4GuidTexts) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = Weapon().Id();
        ASSERT_TRUE(std::regex_match(id, kGuid)) << id;
        // A repeated id would not grow the set, so a final size below 1000 means a duplicate.
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_TRUE(std::regex_match(NewGuidText(), kGuid));
}

TEST_F(WeaponRecordsTest, AuthoredRecordsKeepTheirIdAndTheirDropMayNameThemBack) {
    auto rifle = engine::Resources::Load<Weapon>("Records/RifleWeapon");
    ASSERT_TRUE(rifle);
    EXPECT_EQ(rifle->Id(), "0f8e3c1a-5b7d-4e2f-9a6c-1d3b5f7a9c0e");
    EXPECT_EQ(rifle->DisplayName(), "Test Rifle");
    EXPECT_EQ(rifle->Group(), "Rifles");
    // The pick-up's identifier names this very record.
    ASSERT_TRUE(rifle->Drop());
    EXPECT_EQ(rifle->Drop()->Root()->GetComponent<WeaponIdentifier>()->Weapon(), rifle);

    auto unnamed = engine::Resources::Load<Weapon>("Records/NoIdWeapon");
    ASSERT_TRUE(unnamed);
    EXPECT_TRUE(std::regex_match(unnamed->Id(), kGuid));
}

TEST_F(WeaponRecordsTest, AMissingDropTemplateIsALoadErrorNamingTheField) {
    EXPECT_FALSE(engine::Resources::Load<Weapon>("Records/BrokenWeapon"));
    EXPECT_TRUE(range.Log().Contains(engine::LogLevel::Error, "BrokenWeapon.json: /drop"));
}

TEST_F(WeaponRecordsTest, ARayBulletAtItsDefaultsIsOneHarmlessRayWithoutEffects) {
    RayBullet bullet;
    EXPECT_EQ(bullet.Numberbullet(), 1);
    EXPECT_EQ(bullet.Damage(), 0);
    EXPECT_EQ(bullet.Variance(), 0.0f);
    EXPECT_TRUE(bullet.BulletHitEffects().empty());
}

TEST_F(WeaponRecordsTest, MarkingComparesItsMark) {
    engine::GameObject* ladder = engine::GameObject::Create("Ladder");
    auto* marking = ladder->AddComponent<Marking>();
    marking->markItem = MarkItem::Ladder;
    EXPECT_EQ(marking->GetMark(), MarkItem::Ladder);
    for (MarkItem m : {MarkItem::Grab, MarkItem::Ladder, MarkItem::Water, MarkItem::EnterWater}) {
        EXPECT_EQ(marking->CompareMark(m), m == MarkItem::Ladder);
    }
}

// --- surface effects --------------------------------------------------------------------------

class WeaponHitTest : public WeaponRecordsTest {
protected:
    // The ray starts at z = 0 whatever at.z says and runs along +z for up to 50 units, so a target
    // at z = 5 is in reach. A miss fails the test but still returns the default hit, because a
    // fatal assertion cannot be used in a function that returns a value.
    engine::RaycastHit Shoot(engine::Vector3 at) {
        engine::RaycastHit hit;
        EXPECT_TRUE(engine::Physics::Raycast({at.x, at.y, 0}, {0, 0, 1}, hit, 50.0f));
        return hit;
    }
    // One decal and one sound per entry, so a matching entry should add one child to the target
    // and one voice to the source.
    WeaponHitParams Entry(const char* surface, const char* mark) {
        WeaponHitParams p;
        p.SurfaceName = surface;
        p.HitDecal.push_back(engine::Resources::Load<engine::Prefab>(mark));
        p.HitSound.push_back(engine::Resources::Load<engine::AudioClip>("Audio/Hit"));
        return p;
    }
    // Counts direct children of any kind, so it equals the number of marks only while the template
    // has no children of its own.
    int MarksOn(engine::GameObject& target) { return target.GetTransform().ChildCount(); }
};

TEST_F(WeaponHitTest, EveryMatchingEntryFiresAndCaseMatters) {
    engine::GameObject& plate = range.Place("Templates/LoosePlate", {0, 1, 5});
    auto* source = engine::GameObject::Create("Ear")->AddComponent<engine::AudioSource>();
    const std::vector<WeaponHitParams> effects = {
        Entry("Steel", "Templates/Mark"), Entry("Wood", "Templates/Mark"),
        Entry("Steel", "Templates/OtherMark"), Entry("steel", "Templates/Mark")};
    // The first and third entries match; "Wood" and the lower-case "steel" do not, which gives two
    // marks and two voices.
    WeaponHit::OnRay(effects, Shoot({0, 1, 0}), source);
    EXPECT_EQ(MarksOn(plate), 2);
    EXPECT_NE(plate.GetTransform().Find("Mark(Clone)"), nullptr);
    EXPECT_NE(plate.GetTransform().Find("OtherMark(Clone)"), nullptr);
    std::vector<engine::AudioVoice> voices;
    source->CollectVoices(voices);
    EXPECT_EQ(voices.size(), 2u);
    // The mark faces out of the struck surface, at the point of impact.
    const engine::Transform& mark = *plate.GetTransform().Find("Mark(Clone)");
    // The ray travels along +z, so facing out of the surface means -z.
    EXPECT_NEAR(mark.Forward().z, -1.0f, 1e-3f);
    EXPECT_NEAR(mark.Position().z, 4.95f, 1e-3f);
}

TEST_F(WeaponHitTest, MarksRideWithTheirObjectAndDieWithIt) {
    engine::GameObject& plate = range.Place("Templates/LoosePlate", {0, 1, 5});
    WeaponHit::OnRay({Entry("Steel", "Templates/OtherMark")}, Shoot({0, 1, 0}), nullptr);
    // The mark was made at x = 0, so reading x = 3 afterwards shows that it follows the plate.
    plate.GetTransform().SetPosition({3, 1, 5});
    EXPECT_NEAR(plate.GetTransform().Find("OtherMark(Clone)")->Position().x, 3.0f, 1e-3f);
    engine::Destroy(plate);
    range.Frame();
    EXPECT_EQ(range.Find("OtherMark(Clone)"), nullptr);
}

TEST_F(WeaponHitTest, AnEffectThatStaysInTheWorldOutlivesTheSurfaceItStruck) {
    engine::GameObject& plate = range.Place("Templates/LoosePlate", {0, 1, 5});
    WeaponHit::OnRay({Entry("Steel", "Templates/Mark"), Entry("Steel", "Templates/Burst")},
                     Shoot({0, 1, 0}), nullptr);
    // Broken at once, as a shot bottle is.
    engine::Destroy(plate);
    range.Frame();
    EXPECT_EQ(range.Find("Mark(Clone)"), nullptr) << "a mark goes with its surface";
    engine::GameObject* burst = range.Find("Burst(Clone)");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->GetTransform().Parent(), nullptr);
    EXPECT_NEAR(burst->GetTransform().Position().z, 4.95f, 1e-3f);
    // Its own lifetime of 1 s, from the impact.
    range.RunSeconds(0.9);
    // One frame of 1/32 s plus 0.9 s is about 0.93 s since the impact, still short of 1 s. The
    // next 0.2 s brings it to about 1.13 s.
    EXPECT_NE(range.Find("Burst(Clone)"), nullptr);
    range.RunSeconds(0.2);
    EXPECT_EQ(range.Find("Burst(Clone)"), nullptr);
}

TEST_F(WeaponHitTest, ASurfaceWithoutAMaterialMakesNothing) {
    engine::GameObject& limb = range.Place("Templates/LimbDummy", {0, 1, 5});
    WeaponHit::OnRay({Entry("Steel", "Templates/Mark"), Entry("", "Templates/Mark")},
                     Shoot({0, 1, 0}), nullptr);
    // Counted on the child Limb, because MarksOn would count Limb itself as a child of the root.
    EXPECT_EQ(limb.GetTransform().Find("Limb")->ChildCount(), 0);
}

TEST_F(WeaponHitTest, ImpactMarksRemoveThemselvesAfterAWhile) {
    engine::GameObject& plate = range.Place("Templates/LoosePlate", {0, 1, 5});
    WeaponHit::OnRay({Entry("Steel", "Templates/Mark")}, Shoot({0, 1, 0}), nullptr);
    // The checks at about 4.9 s and 5.1 s bracket the moment the mark disappears.
    range.RunSeconds(4.9);
    EXPECT_EQ(MarksOn(plate), 1);
    range.RunSeconds(0.2);
    EXPECT_EQ(MarksOn(plate), 0);
}

}  // namespace
}  // namespace Korvex::testing
