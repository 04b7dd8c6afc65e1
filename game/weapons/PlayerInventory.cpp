/*
 * Keeps the player's weapons in two places joined by weapon id: records in the compartments, and
 * tagged objects under the camera that are switched on or off. AddWeapon and DropWeapon change the
 * records at once, then leave hiding the old object and spawning its drop to a delayed routine.
 * Selection only switches objects and leaves the records alone. Nothing here creates a carried
 * object, so a weapon can be shown only if the camera already has a child with its id. Update
 * starts selection and dropping from the player's input.
 */
#include "game/weapons/PlayerInventory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Input.h"
#include "engine/device/KeyNames.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "game/input/UInput.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponIdentifier.h"

namespace Korvex {

namespace {

constexpr const char* kWeaponTag = "Weapon";

}  // namespace

// --- carried weapon objects ------------------------------------------------------------------

std::vector<engine::GameObject*> PlayerInventory::CarriedWeapons() {
    std::vector<engine::GameObject*> out;
    engine::GameObject* camera = fpsCamera.Get();
    if (!camera) {
        // Nearly every operation comes through here, some of them often, so the flag keeps a
        // missing camera from filling the log.
        if (!m_cameraFaultReported) {
            m_cameraFaultReported = true;
            engine::Log::Error("PlayerInventory: no fpsCamera is set, so it carries no weapons",
                               this);
        }
        return out;
    }
    for (engine::Transform* child : camera->GetTransform().Children()) {
        if (child->GetGameObject().CompareTag(kWeaponTag)) {
            out.push_back(&child->GetGameObject());
        }
    }
    return out;
}

// The result has two levels: a null pointer means the object has no identifier, while a valid
// pointer may still lead to an empty record. Callers therefore test both before reading the id.
const std::shared_ptr<Weapon>* PlayerInventory::RecordOf(engine::GameObject& carried, bool report) {
    if (auto* identifier = carried.GetComponent<WeaponIdentifier>()) {
        return &identifier->Weapon();
    }
    if (report) {
        for (const auto& seen : m_reportedWithoutIdentifier) {
            if (seen.Get() == &carried) {
                return nullptr;
            }
        }
        m_reportedWithoutIdentifier.emplace_back(&carried);
        engine::Log::Error(engine::Format("PlayerInventory: the carried weapon '{0}' has no "
                                          "WeaponIdentifier and is ignored",
                                          carried.Name()),
                           this);
    }
    return nullptr;
}

// Takes the first switched-on child in child order, and returns null when the hands are empty.
engine::GameObject* PlayerInventory::GetActiveWeapon() {
    for (engine::GameObject* carried : CarriedWeapons()) {
        if (carried->ActiveSelf()) {
            return carried;
        }
    }
    return nullptr;
}

// One pass shows the match and hides everything else, so no separate step is needed to put the old
// weapon away. An id that no child has leaves all of them hidden.
void PlayerInventory::ActivateWeapon(const std::string& id) {
    for (engine::GameObject* carried : CarriedWeapons()) {
        const std::shared_ptr<Weapon>* record = RecordOf(*carried, false);
        carried->SetActive(record && *record && (*record)->Id() == id);
    }
}

// Unlike ActivateWeapon, this touches only objects with the given id and leaves the others as they
// are.
void PlayerInventory::DeactivateWeapon(const std::string& id) {
    for (engine::GameObject* carried : CarriedWeapons()) {
        const std::shared_ptr<Weapon>* record = RecordOf(*carried, true);
        if (record && *record && (*record)->Id() == id) {
            carried->SetActive(false);
        }
    }
}

void PlayerInventory::DeactivateAllWeapons() {
    for (engine::GameObject* carried : CarriedWeapons()) {
        carried->SetActive(false);
    }
}

// Switched-off objects are found as well, since the search does not look at their active state.
engine::GameObject* PlayerInventory::GetWeapon(const std::string& id) {
    for (engine::GameObject* carried : CarriedWeapons()) {
        const std::shared_ptr<Weapon>* record = RecordOf(*carried, true);
        if (record && *record && (*record)->Id() == id) {
            return carried;
        }
    }
    return nullptr;
}

engine::GameObject* PlayerInventory::GetWeapon(int index) {
    // The index counts all children of the camera, not just the tagged ones, so it is not a
    // position in the CarriedWeapons list.
    engine::GameObject* camera = fpsCamera.Get();
    if (!camera) {
        CarriedWeapons();  // reports the missing camera
        return nullptr;
    }
    // A negative index names no child.
    engine::Transform* child = camera->GetTransform().GetChild(index);
    return child ? &child->GetGameObject() : nullptr;
}

std::shared_ptr<Weapon> PlayerInventory::ActiveRecord() {
    engine::GameObject* active = GetActiveWeapon();
    if (!active) {
        return nullptr;
    }
    // An active object without an identifier gives null here, the same answer as having nothing in
    // hand.
    const std::shared_ptr<Weapon>* record = RecordOf(*active, true);
    return record ? *record : nullptr;
}

// --- the inventory list ----------------------------------------------------------------------

bool PlayerInventory::Carries(const std::string& id) const {
    // Asks the records alone. A weapon thrown down stops counting as carried as soon as its
    // compartment is cleared, even while its object is still visible.
    for (const InventoryGroup& group : inventoryGroups) {
        for (const WeaponCompartment& compartment : group.weaponCompartment) {
            if (compartment.weapon && compartment.weapon->Id() == id) {
                return true;
            }
        }
    }
    return false;
}

// An empty compartment in the weapon's group is used first, and nothing is dropped. In a full
// group, a held weapon of the same group gives up its own compartment; otherwise the first
// compartment is swapped. The call can end without adding anything, for instance when the group is
// full and the hands are empty, so callers check with Carries.
void PlayerInventory::AddWeapon(const std::shared_ptr<Weapon>& weapon) {
    // A second copy would share the carried object, and swapping a weapon for itself throws an
    // identical one down at every pick-up.
    if (!weapon || Carries(weapon->Id())) {
        return;
    }
    for (InventoryGroup& group : inventoryGroups) {
        if (group.name != weapon->Group()) {
            continue;
        }
        for (WeaponCompartment& compartment : group.weaponCompartment) {
            if (!compartment.weapon) {
                compartment.weapon = weapon;
                return;
            }
        }
        engine::GameObject* active = GetActiveWeapon();
        if (!active) {
            return;
        }
        const std::shared_ptr<Weapon> held = ActiveRecord();
        if (!held) {
            return;  // the weapon in hand has no record (reported); nothing to swap
        }
        if (held->Group() == weapon->Group()) {
            for (WeaponCompartment& compartment : group.weaponCompartment) {
                // Records are compared by pointer, not by id: the held object's identifier and the
                // compartment must share the same Weapon.
                if (compartment.weapon == held) {
                    compartment.weapon = weapon;
                    StartCoroutine(OnElementDrop(held));
                    return;
                }
            }
            // Moves on to any further group of the same name, as names are not required to be
            // unique.
            continue;
        }
        // The weapon in hand belongs to another group: the first compartment of this one takes
        // the new weapon and its former weapon is thrown down.
        if (group.weaponCompartment.empty()) {
            continue;
        }
        WeaponCompartment& first = group.weaponCompartment.front();
        // Moving the old record out first keeps it alive for the drop after its compartment is
        // overwritten. It cannot be empty, because the search above found no free compartment in
        // this group.
        std::shared_ptr<Weapon> displaced = std::move(first.weapon);
        first.weapon = weapon;
        StartCoroutine(OnElementDrop(std::move(displaced)));
        return;
    }
}

// Only a record found in a compartment of its own group is dropped; for any other weapon the call
// does nothing.
void PlayerInventory::DropWeapon(const std::shared_ptr<Weapon>& weapon) {
    if (!weapon) {
        return;
    }
    for (InventoryGroup& group : inventoryGroups) {
        if (group.name != weapon->Group()) {
            continue;
        }
        for (WeaponCompartment& compartment : group.weaponCompartment) {
            if (compartment.weapon == weapon) {
                // The record goes now and the object is hidden after the wait, so during those 0.3
                // s Carries already answers no.
                compartment.weapon = nullptr;
                StartCoroutine(OnElementDrop(weapon));
                return;
            }
        }
    }
}

void PlayerInventory::SelectWeapon(const std::shared_ptr<Weapon>& weapon) {
    StartCoroutine(OnSelectWeapon(weapon));
}

void PlayerInventory::DeactivateActiveWeapon() {
    StartCoroutine(DeactivateActiveWeaponHandler());
}

namespace {
// From the eye, along the level ground: clear of the body's capsule, and short enough that the
// drop lies within the pick-up's reach when it lands.
constexpr float kDropDistance = 0.6f;
}  // namespace

// --- routines --------------------------------------------------------------------------------

engine::Routine PlayerInventory::OnSelectWeapon(std::shared_ptr<Weapon> weapon) {
    // The flag covers the first 0.1 s only; the switch follows 0.2 s later, 0.3 s in all. A null
    // weapon runs through both waits and changes nothing.
    isSelect = true;
    co_await engine::WaitForSeconds{0.1f};
    isSelect = false;
    co_await engine::WaitForSeconds{0.2f};
    if (weapon) {
        ActivateWeapon(weapon->Id());
    }
}

// The record is taken by value because the routine outlives its caller: a reference could be left
// dangling across the wait.
engine::Routine PlayerInventory::OnElementDrop(std::shared_ptr<Weapon> weapon) {
    isSelect = true;
    co_await engine::WaitForSeconds{0.3f};
    if (!weapon) {
        co_return;
    }
    // The object is looked up after the wait, so the camera's children are read as they are at
    // that moment.
    if (engine::GameObject* carried = GetWeapon(weapon->Id())) {
        carried->SetActive(false);
    } else {
        // The record has left the list already: its drop still appears, so nothing is lost.
        engine::Log::Error(engine::Format("PlayerInventory: no carried weapon has the id '{0}' "
                                          "of the dropped weapon '{1}'",
                                          weapon->Id(), weapon->DisplayName()),
                           this);
    }
    engine::GameObject* camera = fpsCamera.Get();
    if (!camera) {
        co_return;
    }
    if (!weapon->Drop()) {
        engine::Log::Error(engine::Format("PlayerInventory: the weapon '{0}' has no drop template",
                                          weapon->DisplayName()),
                           this);
        co_return;
    }
    const engine::Transform& eye = camera->GetTransform();
    // Thrown a metre ahead at eye height it lands out of the player's reach; it goes down just
    // clear of his body instead, along the level ground whichever way he looks.
    engine::Vector3 forward = eye.Forward();
    forward.y = 0.0f;
    // The limit is on the squared length, so it means a level part of about 0.001. Looking 45
    // degrees down, (0, -0.707, 0.707) flattens to (0, 0, 0.707), passes with 0.5 and is
    // normalized to (0, 0, 1).
    if (forward.SqrMagnitude() > 1e-6f) {
        forward = forward.Normalized();
    } else {
        // Looking straight down (or up) the view's up (or down) is the way he faces.
        forward = eye.Forward().y < 0.0f ? eye.Up() : eye.Up() * -1.0f;
    }
    // With the eye at (0, 1.7, 0) and forward (0, 0, 1), the drop appears at (0, 1.7, 0.6).
    engine::GameObject* dropped = engine::Instantiate(
        weapon->Drop(), eye.Position() + forward * kDropDistance, engine::Quaternion::Identity());
    if (dropped) {
        // A drop without a body still appears, just without the small push forward.
        if (auto* body = dropped->GetComponent<engine::Rigidbody>()) {
            body->AddForce(forward * 0.5f, engine::ForceMode::Impulse);
        }
    }
}

engine::Routine PlayerInventory::DeactivateActiveWeaponHandler() {
    isSelect = true;
    co_await engine::WaitForSeconds{0.3f};
    // The list is built after the wait, so a weapon switched on in the meantime is hidden too.
    for (engine::GameObject* carried : CarriedWeapons()) {
        if (carried->ActiveSelf()) {
            carried->SetActive(false);
        }
    }
}

// --- per frame -------------------------------------------------------------------------------

void PlayerInventory::Update() {
    if (engine::Input::AnyKeyDown()) {
        for (const InventoryGroup& group : inventoryGroups) {
            for (const WeaponCompartment& compartment : group.weaponCompartment) {
                // Empty compartments ignore their key. The search does not stop at a match, so two
                // keys pressed in the same frame start two selections.
                if (compartment.weapon && engine::Input::GetKeyDown(compartment.key)) {
                    StartCoroutine(OnSelectWeapon(compartment.weapon));
                }
            }
        }
    }
    if (UInput::GetButtonDown("DropWeapon")) {
        // ActiveRecord returns its own shared pointer, so clearing the compartment in DropWeapon
        // cannot empty the record being dropped.
        if (const std::shared_ptr<Weapon> held = ActiveRecord()) {
            DropWeapon(held);
        }
    }
}

void PlayerInventory::Register(engine::TypeRegistry& registry) {
    // Compartment keys are written by name ("Alpha1"); another library may have named the
    // key codes already.
    if (engine::EnumTypeOf<engine::KeyCode>().name.empty()) {
        std::vector<std::pair<std::string, int64_t>> members;
        for (size_t i = 0; i < engine::KeyCodeCount(); ++i) {
            const engine::KeyCode code = engine::KeyCodeAt(i);
            // Codes without a name are left out, since a name is what the written form refers to.
            if (const char* name = engine::KeyName(code)) {
                members.emplace_back(name, static_cast<int64_t>(code));
            }
        }
        registry.Enum<engine::KeyCode>("KeyCode", {});
        // The names are built at run time, so the type is registered with an empty list and the
        // finished table is moved in afterwards.
        engine::EnumTypeOf<engine::KeyCode>().members = std::move(members);
    }
    registry.Record<WeaponCompartment>("WeaponCompartment")
        .Field("weapon", &WeaponCompartment::weapon)
        .Field("key", &WeaponCompartment::key);
    registry.Record<InventoryGroup>("InventoryGroup")
        .Field("name", &InventoryGroup::name)
        .Field("weaponCompartment", &InventoryGroup::weaponCompartment);
    registry.Component<PlayerInventory>("PlayerInventory")
        .Field("fpsCamera", &PlayerInventory::fpsCamera)
        .Field("inventoryGroups", &PlayerInventory::inventoryGroups);
}

}  // namespace Korvex
