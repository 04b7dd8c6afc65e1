/*
 * Moves four crosshair arms towards a spread chosen by the active weapon's animation state, and
 * hides them while aiming. Start turns each crosshairParam entry into four fixed targets at the
 * same index of crosshairVectors. Each frame Update finds the weapon's animation and passes its
 * state to Handler, which moves the arms one step. Targets are worked out once, so a later change
 * to force does nothing, while speed is read afresh on each step.
 */
#include "game/weapons/Crosshair.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/input/UInput.h"
#include "game/level/Ui_Man.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponAnimationSystem.h"

namespace Korvex {

namespace {

// The upper arm is at its target when closer than this, in interface units.
constexpr float kArrived = 0.00001f;

engine::Vector3 PositionOf(const engine::Image& arm) {
    return arm.Rect().LocalPosition();
}

// MoveTowards lands on the target when it is nearer than maxStep, so an arm never overshoots and
// swings back.
void Glide(engine::Image& arm, engine::Vector3 target, float maxStep) {
    arm.Rect().SetLocalPosition(engine::Vector3::MoveTowards(PositionOf(arm), target, maxStep));
}

}  // namespace

void Crosshair::Start() {
    if (!inventory || !up || !down || !left || !right) {
        engine::Log::Error(engine::Format("Crosshair on '{0}' needs its inventory and its four "
                                          "arms; it stays still",
                                          GetGameObject().Name()),
                           this);
        return;
    }
    // The arms must still be at rest here, since their positions are the unit: an upper arm at (0,
    // 20, 0) with force 1.5 gets the target (0, 30, 0).
    for (const CrosshairParam& param : crosshairParam) {
        crosshairVectors.push_back({PositionOf(*up) * param.force, PositionOf(*down) * param.force,
                                    PositionOf(*left) * param.force,
                                    PositionOf(*right) * param.force});
    }
    m_Ready = true;
}

void Crosshair::Update() {
    if (!m_Ready || !inventory) {
        return;
    }
    engine::GameObject* weapon = inventory->GetActiveWeapon();
    if (!weapon) {
        return;
    }
    // A weapon change is under way: the next weapon's animation is taken afresh. The change
    // window can close before the new weapon is in hand, so an animation of a weapon no
    // longer in hand is let go as well.
    if (inventory->IsSelect() ||
        (weaponAnimationSystem && &weaponAnimationSystem->GetGameObject() != weapon)) {
        weaponAnimationSystem = nullptr;
    }
    if (!weaponAnimationSystem) {
        weaponAnimationSystem = weapon->GetComponent<WeaponAnimationSystem>();
    }
    WeaponAnimationSystem* animation = weaponAnimationSystem.Get();
    // A weapon without an animation ends the frame here, so the arms also keep their last shown or
    // hidden setting.
    if (!animation) {
        return;
    }
    Handler(animation->ActiveState());
    // Aiming is the held "Sight" button, or the levels' aim toggle on the touch screen.
    const bool shown = !UInput::GetButton("Sight") && !range::Ui_Man::isaim;
    // An arm can be gone since Start, so each is tested by itself and the remaining ones still
    // hide and show.
    for (engine::Image* arm : {up.Get(), down.Get(), left.Get(), right.Get()}) {
        if (arm) {
            arm->SetEnabled(shown);
        }
    }
}

void Crosshair::Handler(const std::string& state) {
    // lastState is the last state whose spread the upper arm reached, not the last one asked for,
    // so a glide still under way gets through this test every frame.
    if (state == lastState || !up || !down || !left || !right) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    for (size_t i = 0; i < crosshairParam.size() && i < crosshairVectors.size(); ++i) {
        const CrosshairParam& param = crosshairParam[i];
        if (param.state != state) {
            continue;
        }
        const CrosshairVectors& target = crosshairVectors[i];
        // Scaling by frame time makes speed a rate per second: speed 200 with a frame of 0.02 s
        // gives a step of 4 units.
        const float step = param.speed * dt;
        Glide(*up, target.up, step);
        Glide(*down, target.down, step);
        Glide(*left, target.left, step);
        Glide(*right, target.right, step);
        if ((PositionOf(*up) - target.up).Magnitude() < kArrived) {
            lastState = state;
        }
    }
}

void Crosshair::Register(engine::TypeRegistry& registry) {
    registry.Record<CrosshairParam>("CrosshairParam")
        .Field("state", &CrosshairParam::state)
        .Field("force", &CrosshairParam::force)
        .Field("speed", &CrosshairParam::speed);
    registry.Record<CrosshairVectors>("CrosshairVectors")
        .Field("up", &CrosshairVectors::up)
        .Field("down", &CrosshairVectors::down)
        .Field("left", &CrosshairVectors::left)
        .Field("right", &CrosshairVectors::right);
    // The private members are left out because they are worked out at run time.
    registry.Component<Crosshair>("Crosshair")
        .Field("inventory", &Crosshair::inventory)
        .Field("up", &Crosshair::up)
        .Field("down", &Crosshair::down)
        .Field("left", &Crosshair::left)
        .Field("right", &Crosshair::right)
        .Field("crosshairParam", &Crosshair::crosshairParam);
}

}  // namespace Korvex
