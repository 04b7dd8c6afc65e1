/*
 * Checks how the weapon inventory fills its compartments, changes the weapon in hand and throws
 * weapons down, and how pick-ups lying nearby feed it. A weapon has two sides: a Weapon record,
 * which AddWeapon puts in a compartment, and a carried object under the holder, which is shown or
 * hidden. Compartments change at once, while a selection or a drop shows about 0.3 s later, so the
 * tests check the record first and then run time. The pick-up tests reuse the inventory fixture
 * and call the pick-up handler by hand.
 */
#include <gtest/gtest.h>

#include "WeaponTestSupport.h"
#include "engine/core/Objects.h"
#include "engine/core/ResourceCache.h"
#include "engine/device/KeyCode.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/weapons/PickupWeapon.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponIdentifier.h"

namespace Korvex::testing {
namespace {

using engine::GameObject;
using engine::KeyCode;

// The range's inventory has the groups "Rifles" (the rifle on Alpha1, a free compartment on
// Alpha2) and "Pistols" (one free compartment on Alpha3). The holder carries the rifle (in
// hand), the carbine and the pistol.
class PlayerInventoryTest : public ::testing::Test {
protected:
    // Equip leaves the rifle's record in the first compartment and the rifle in hand, whereas the
    // carbine and the pistol are merely carried: their compartments stay empty until a test adds
    // their records. The order here matters, as GetWeapon by position expects rifle 0, carbine 1
    // and pistol 2.
    void SetUp() override {
        rifle = &range.Equip("Templates/Rifle").GetGameObject();
        carbine = Carry("Templates/Carbine");
        pistol = Carry("Templates/Pistol");
        range.Frame();
    }
    GameObject* Carry(const char* path) {
        auto prefab = engine::Resources::Load<engine::Prefab>(path);
        GameObject* carried = engine::Instantiate(*prefab, &range.Holder().GetTransform());
        carried->SetActive(false);
        return carried;
    }
    static std::shared_ptr<Weapon> RecordOf(GameObject* carried) {
        return carried->GetComponent<WeaponIdentifier>()->Weapon();
    }
    // A record made in code, in a group, whose carried object does not exist.
    static std::shared_ptr<Weapon> NewRecord(const char* group, const char* drop) {
        // No id is set, so looking this record up among the carried objects fails, which the test
        // that drops a record without an object relies on.
        auto w = std::make_shared<Weapon>();
        w->Group(group);
        w->DisplayName(group);
        w->Drop(engine::Resources::Load<engine::Prefab>(drop));
        return w;
    }
    const WeaponCompartment& Slot(size_t group, size_t index) {
        return range.Inventory().GetGroups()[group].weaponCompartment[index];
    }

    WeaponRange range;
    GameObject* rifle = nullptr;
    GameObject* carbine = nullptr;
    GameObject* pistol = nullptr;
};

TEST_F(PlayerInventoryTest, AFreeCompartmentTakesTheWeaponAndTheSelectionShowsIt0_3sLater) {
    PlayerInventory& inventory = range.Inventory();
    inventory.AddWeapon(RecordOf(carbine));
    EXPECT_EQ(Slot(0, 1).weapon, RecordOf(carbine));
    EXPECT_EQ(Slot(0, 1).key, KeyCode::Alpha2);

    inventory.SelectWeapon(RecordOf(carbine));
    EXPECT_TRUE(inventory.IsSelect());
    // The 0.3 s is bracketed by adding up the waits: the rifle is still in hand at 0.11 + 0.15 =
    // 0.26 s and the carbine has replaced it at 0.33 s. The selecting state ends much sooner, by
    // 0.11 s.
    range.RunSeconds(0.11);
    EXPECT_FALSE(inventory.IsSelect());
    range.RunSeconds(0.15);
    EXPECT_EQ(inventory.GetActiveWeapon(), rifle);
    range.RunSeconds(0.07);
    EXPECT_EQ(inventory.GetActiveWeapon(), carbine);
    EXPECT_FALSE(rifle->ActiveSelf());
}

TEST_F(PlayerInventoryTest, AFullGroupSwapsTheWeaponInHandAndThrowsItDown) {
    PlayerInventory& inventory = range.Inventory();
    inventory.AddWeapon(RecordOf(carbine));  // the group is full now
    const auto marksman = NewRecord("Rifles", "Templates/CarbinePickup");
    inventory.AddWeapon(marksman);
    // The rifle is in hand, so its compartment is the one given up; the key belongs to the
    // compartment and stays Alpha1.
    EXPECT_EQ(Slot(0, 0).weapon, marksman);
    EXPECT_EQ(Slot(0, 0).key, KeyCode::Alpha1);
    EXPECT_EQ(Slot(0, 1).weapon, RecordOf(carbine));

    range.RunSeconds(0.28);
    EXPECT_TRUE(rifle->ActiveSelf());
    EXPECT_EQ(range.Find("RiflePickup(Clone)"), nullptr);
    range.RunSeconds(0.04);
    EXPECT_FALSE(rifle->ActiveSelf());
    // The pick-up has existed for at most 0.04 s, so at 0.25 m/s it has moved no more than 0.01 m,
    // well within the tolerance of 0.05.
    GameObject* dropped = range.Find("RiflePickup(Clone)");
    ASSERT_NE(dropped, nullptr);
    // 0.6 in front of the eye (0, 1.6, 0), pushed forward by 0.5 (mass 2: 0.25 m/s).
    EXPECT_NEAR(dropped->GetTransform().Position().z, 0.6f, 0.05f);
    EXPECT_NEAR(dropped->GetComponent<engine::Rigidbody>()->Velocity().z, 0.25f, 0.05f);
}

TEST_F(PlayerInventoryTest, AFullGroupWithNothingInHandAddsNothing) {
    PlayerInventory& inventory = range.Inventory();
    inventory.AddWeapon(RecordOf(carbine));
    inventory.DeactivateAllWeapons();
    // With empty hands there is no weapon to swap out, so the full group refuses the record and
    // nothing is thrown down.
    inventory.AddWeapon(NewRecord("Rifles", "Templates/CarbinePickup"));
    EXPECT_EQ(Slot(0, 0).weapon, RecordOf(rifle));
    EXPECT_EQ(Slot(0, 1).weapon, RecordOf(carbine));
    range.RunSeconds(0.5);
    EXPECT_EQ(range.Find("RiflePickup(Clone)"), nullptr);
}

TEST_F(PlayerInventoryTest, AFullGroupOfAnotherGroupGivesItsFirstCompartmentAndDropsItsWeapon) {
    PlayerInventory& inventory = range.Inventory();
    inventory.AddWeapon(RecordOf(pistol));  // "Pistols" is full now; the rifle stays in hand
    const auto revolver = NewRecord("Pistols", "Templates/PistolPickup");
    // The weapon in hand belongs to Rifles, so it cannot mark a compartment in Pistols; the first
    // one is used instead, and the hand is left alone.
    inventory.AddWeapon(revolver);
    EXPECT_EQ(Slot(1, 0).weapon, revolver);
    EXPECT_EQ(Slot(1, 0).key, KeyCode::Alpha3);
    range.RunSeconds(0.35);
    EXPECT_NE(range.Find("PistolPickup(Clone)"), nullptr);
    EXPECT_EQ(inventory.GetActiveWeapon(), rifle);
}

TEST_F(PlayerInventoryTest, SelectionKeysShowTheirWeaponAndAnEmptyCompartmentDoesNothing) {
    PlayerInventory& inventory = range.Inventory();
    inventory.AddWeapon(RecordOf(carbine));
    range.Tap(KeyCode::Alpha2);
    range.RunSeconds(0.35);
    EXPECT_EQ(inventory.GetActiveWeapon(), carbine);

    range.Tap(KeyCode::Alpha3);  // "Pistols" holds nothing
    // The key must not even start a selection; waiting past the 0.3 s delay then shows that no
    // late change hides the carbine.
    EXPECT_FALSE(inventory.IsSelect());
    range.RunSeconds(0.35);
    EXPECT_EQ(inventory.GetActiveWeapon(), carbine);
}

TEST_F(PlayerInventoryTest, DroppingTheOnlyWeaponLeavesTheHandsEmpty) {
    PlayerInventory& inventory = range.Inventory();
    range.Tap(KeyCode::X);
    EXPECT_EQ(Slot(0, 0).weapon, nullptr);
    range.RunSeconds(0.35);
    EXPECT_EQ(inventory.GetActiveWeapon(), nullptr);
    EXPECT_NE(range.Find("RiflePickup(Clone)"), nullptr);
}

TEST_F(PlayerInventoryTest, DroppingAWeaponWithoutACarriedObjectStillLeavesItsPickUp) {
    PlayerInventory& inventory = range.Inventory();
    const auto ghost = NewRecord("Rifles", "Templates/CarbinePickup");
    inventory.AddWeapon(ghost);
    // The ghost went into the free second compartment. Dropping it finds no carried object, logs
    // an error and still throws its pick-up; the rifle in hand is untouched.
    inventory.DropWeapon(ghost);
    EXPECT_EQ(Slot(0, 1).weapon, nullptr);
    range.RunSeconds(0.35);
    EXPECT_NE(range.Find("CarbinePickup(Clone)"), nullptr);
    EXPECT_TRUE(range.Log().Contains(engine::LogLevel::Error, "no carried weapon has the id"));
    EXPECT_EQ(inventory.GetActiveWeapon(), rifle);
}

TEST_F(PlayerInventoryTest, RecordsMatchByIdentityNotByEqualFields) {
    PlayerInventory& inventory = range.Inventory();
    // A copy has equal fields, id included, but shared pointers compare by address, so the twin
    // matches none of the inventory's records and nothing is dropped.
    auto twin = std::make_shared<Weapon>(*RecordOf(rifle));
    EXPECT_EQ(twin->Id(), RecordOf(rifle)->Id());
    inventory.DropWeapon(twin);
    EXPECT_EQ(Slot(0, 0).weapon, RecordOf(rifle));
    EXPECT_FALSE(inventory.IsSelect());
}

TEST_F(PlayerInventoryTest, CarriedObjectsAreFoundByIdAndByPosition) {
    PlayerInventory& inventory = range.Inventory();
    EXPECT_EQ(inventory.GetWeapon(RecordOf(pistol)->Id()), pistol);
    EXPECT_EQ(inventory.GetWeapon(std::string("no such id")), nullptr);
    // Positions count from 0 in the order the objects were put under the holder; with three of
    // them, 3 is past the end and -1 before the start, and both give null.
    EXPECT_EQ(inventory.GetWeapon(1), carbine);
    EXPECT_EQ(inventory.GetWeapon(3), nullptr);
    EXPECT_EQ(inventory.GetWeapon(-1), nullptr);
    // An unknown id leaves nothing showing, so the rifle is put away although no weapon replaces
    // it. No frames are run: these calls act at once, unlike a selection.
    inventory.ActivateWeapon("no such id");
    EXPECT_EQ(inventory.GetActiveWeapon(), nullptr);
    inventory.ActivateWeapon(RecordOf(pistol)->Id());
    EXPECT_EQ(inventory.GetActiveWeapon(), pistol);
    inventory.DeactivateWeapon(RecordOf(pistol)->Id());
    EXPECT_EQ(inventory.GetActiveWeapon(), nullptr);
}

TEST_F(PlayerInventoryTest, PuttingTheWeaponAwayHidesIt0_3sLater) {
    PlayerInventory& inventory = range.Inventory();
    // Unlike SelectWeapon, whose selecting state is over by 0.11 s, putting a weapon away keeps
    // IsSelect true even after the weapon has gone.
    inventory.DeactivateActiveWeapon();
    EXPECT_TRUE(inventory.IsSelect());
    range.RunSeconds(0.28);
    EXPECT_EQ(inventory.GetActiveWeapon(), rifle);
    range.RunSeconds(0.04);
    EXPECT_EQ(inventory.GetActiveWeapon(), nullptr);
    EXPECT_TRUE(inventory.IsSelect());  // until the next selection
}

// --- picking up -------------------------------------------------------------------------------

class PickupWeaponTest : public PlayerInventoryTest {
protected:
    void SetUp() override {
        // The base set-up comes first so that Init gets an inventory with the rifle already in
        // hand. The panel starts hidden, so a visible prompt is the handler's doing.
        PlayerInventoryTest::SetUp();
        panel = GameObject::Create("Prompt");
        label = panel->AddComponent<engine::Text>();
        panel->SetActive(false);
        pickup.radius = 2.0f;
        pickup.prefixMessage = "Take ";
        pickup.panel = panel;
        pickup.textMessage = label;
        pickup.Init(*range.Find("Player"), range.Inventory());
    }
    // The tests call Handler straight after this, with no frame between, so it still belongs to
    // the frame in which F went down.
    void PressAction() {
        range.Device().KeyDown(KeyCode::F);
        range.Frame();
        range.Device().KeyUp(KeyCode::F);
    }

    PickupWeapon pickup;
    GameObject* panel = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(PickupWeaponTest, APickUpInReachShowsThePromptAndWalkingAwayHidesIt) {
    GameObject& lying = range.Place("Templates/CarbinePickup", {0.5f, 0.2f, 1.0f});
    pickup.Handler();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(label->GetText(), "Take Test Carbine");
    EXPECT_EQ(pickup.Candidate(), lying.GetComponent<WeaponIdentifier>());

    // At z 2.1 the object is more than 2 away from the player in depth alone, whatever its height.
    lying.GetTransform().SetPosition({0.5f, 0.2f, 2.1f});
    range.Frame();
    pickup.Handler();  // still touching the sphere, but the object is beyond the radius
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(label->GetText(), "");
    EXPECT_EQ(pickup.Candidate(), nullptr);
}

TEST_F(PickupWeaponTest, TheActionButtonAddsSelectsAndRemovesThePickUp) {
    pickup.destroyOnPickUp = true;
    range.Place("Templates/CarbinePickup", {0.5f, 0.2f, 1.0f});
    PressAction();
    pickup.Handler();
    // Shared pointers compare by address, so the pick-up and the carried carbine share one record.
    // That is how taking a pick-up can show an object the holder already carries.
    EXPECT_EQ(Slot(0, 1).weapon, RecordOf(carbine));
    EXPECT_FALSE(panel->ActiveSelf());
    range.RunSeconds(0.35);
    EXPECT_EQ(range.Inventory().GetActiveWeapon(), carbine);
    EXPECT_EQ(range.Find("CarbinePickup(Clone)"), nullptr);
}

TEST_F(PickupWeaponTest, AFullGroupWithNothingInHandTakesNothingAndLeavesThePickUp) {
    range.Inventory().AddWeapon(RecordOf(carbine));
    range.Inventory().DeactivateAllWeapons();
    pickup.destroyOnPickUp = true;
    range.Place("Templates/PistolPickup", {0.5f, 0.2f, 1.0f});
    // Written straight into the compartment rather than through AddWeapon, so that Pistols is full
    // as well before the button is pressed.
    range.Inventory().GetGroups()[1].weaponCompartment[0].weapon =
        NewRecord("Pistols", "Templates/PistolPickup");
    PressAction();
    pickup.Handler();
    EXPECT_NE(Slot(1, 0).weapon, RecordOf(pistol));
    range.RunSeconds(0.5);
    EXPECT_NE(range.Find("PistolPickup(Clone)"), nullptr) << "nothing taken, nothing lost";
    EXPECT_EQ(range.Inventory().GetActiveWeapon(), nullptr);
}

// The rifle is in hand and the carbine carried: their pick-ups add no second copy and throw
// nothing down, however often the button is pressed; the pick-up stays where it lies.
TEST_F(PickupWeaponTest, APickUpOfACarriedWeaponStaysWhereItLies) {
    range.Inventory().AddWeapon(RecordOf(carbine));
    pickup.destroyOnPickUp = true;
    for (const char* lying : {"Templates/RiflePickup", "Templates/CarbinePickup"}) {
        GameObject& placed = range.Place(lying, {0.5f, 0.2f, 1.0f});
        for (int press = 0; press < 3; ++press) {
            PressAction();
            pickup.Handler();
            range.RunSeconds(0.5);
        }
        EXPECT_FALSE(panel->ActiveSelf()) << lying << ": nothing to take, no prompt";
        EXPECT_EQ(Slot(0, 0).weapon, RecordOf(rifle)) << lying;
        EXPECT_EQ(Slot(0, 1).weapon, RecordOf(carbine)) << lying;
        EXPECT_EQ(range.Inventory().GetActiveWeapon(), rifle) << lying;
        std::vector<GameObject*> pickups;
        for (auto* id : engine::FindObjectsOfType<WeaponIdentifier>()) {
            // Carried objects have the identifier too but hang under the holder; a pick-up lying
            // in the scene has no parent, which tells them apart.
            if (id->GetGameObject().GetTransform().Parent() == nullptr) {
                pickups.push_back(&id->GetGameObject());
            }
        }
        EXPECT_EQ(pickups, std::vector<GameObject*>{&placed}) << lying << ": none thrown down";
        engine::Destroy(placed);
        range.Frame();
    }
}

TEST_F(PlayerInventoryTest, AddingACarriedWeaponChangesNothing) {
    PlayerInventory& inventory = range.Inventory();
    inventory.AddWeapon(RecordOf(carbine));
    inventory.AddWeapon(RecordOf(carbine));  // would have filled the group and swapped
    inventory.AddWeapon(RecordOf(rifle));
    EXPECT_EQ(Slot(0, 0).weapon, RecordOf(rifle));
    EXPECT_EQ(Slot(0, 1).weapon, RecordOf(carbine));
    EXPECT_FALSE(inventory.IsSelect());
    range.RunSeconds(0.5);
    EXPECT_EQ(range.Find("RiflePickup(Clone)"), nullptr);
    EXPECT_EQ(range.Find("CarbinePickup(Clone)"), nullptr);
}

TEST_F(PickupWeaponTest, OnePressTakesThePickUpOnceEvenOverSeveralPhysicsSteps) {
    range.Place("Templates/CarbinePickup", {0.5f, 0.2f, 1.0f});
    PressAction();
    // The first call fills the last free Rifles compartment. The rifle still in compartment 0 and
    // no rifle pick-up after 0.5 s show that the second call did not go on to swap it out.
    pickup.Handler();
    pickup.Handler();  // a second physics step in the same frame
    EXPECT_EQ(Slot(0, 0).weapon, RecordOf(rifle));
    EXPECT_EQ(Slot(0, 1).weapon, RecordOf(carbine));
    range.RunSeconds(0.5);
    EXPECT_EQ(range.Find("RiflePickup(Clone)"), nullptr);
}

}  // namespace
}  // namespace Korvex::testing
