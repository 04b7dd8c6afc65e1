/*
 * Keeps a hit-point count and turns changes in it into what the player sees and can do. Damage
 * only alters the number; the next Update acts on it, first switching between the dead and live
 * states, then fading the damage tint, then, for a live player, starting regeneration and
 * measuring falls. Regeneration runs as a coroutine beside Update, and the two share health and
 * the regCall flag, which keeps a second routine from starting. Start has to find a player body
 * first, because Update does nothing until m_Ready is set.
 */
#include "game/player/PlayerHealth.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/player/FPController.h"
#include "game/player/RigidbodyFirstPersonController.h"

namespace Korvex {

namespace {

// Opacity units per second of the damage tint.
constexpr float kTintRate = 10.0f;

}  // namespace

// Prefers the FPController with its CharacterController and falls back to the rigid-body player,
// so m_RigidbodyBody is set only when that pair is incomplete. The other methods test
// m_RigidbodyBody to tell which body they serve.
void PlayerHealth::Start() {
    controller = GetComponent<FPController>();
    characterController = GetComponent<engine::CharacterController>();
    if (controller && characterController) {
        engine::Camera* camera = controller->m_Camera.Get();
        killCam.Init(camera ? &camera->GetTransform() : nullptr, characterController.Get());
        m_Ready = true;
    } else if (auto* body = GetComponent<RigidbodyFirstPersonController>()) {
        // The rigid-body player has no character collider to switch off while dead.
        m_RigidbodyBody = body;
        engine::Camera* camera = body->cam.Get();
        killCam.Init(camera ? &camera->GetTransform() : nullptr, nullptr);
        m_Ready = true;
    } else {
        engine::Log::Error(engine::Format("PlayerHealth on '{0}' needs an FPController and a "
                                          "CharacterController, or a "
                                          "RigidbodyFirstPersonController, on its object; it only "
                                          "takes damage",
                                          GetGameObject().Name()),
                           this);
    }
    // Replaces whatever value was loaded into the registered health field. It stands after the
    // branches so that an object without a body also starts with its full count.
    health = startHealth;
}

void PlayerHealth::Update() {
    if (!m_Ready || (!controller && !m_RigidbodyBody)) {
        return;
    }
    // The order matters: death is handled before the tint and the live-only steps. A fall that
    // kills in FallDamage is therefore acted on by HealthHandler in the next frame.
    HealthHandler();
    DamageScreenHandler();
    if (health > 0) {
        HealthRegeneration();
        FallDamage(m_RigidbodyBody ? m_RigidbodyBody->Grounded()
                                   : characterController && characterController->IsGrounded());
    }
}

void PlayerHealth::LockMovement(bool locked) {
    if (m_RigidbodyBody) {
        // Switched off, the rigid-body controller neither looks nor pushes the body.
        m_RigidbodyBody->SetEnabled(!locked);
    } else if (controller) {
        controller->lockMovement = locked;
    }
}

void PlayerHealth::TakeDamage(int32_t amount) {
    health -= amount;
}

// The casts avoid integer division: 45 of 60 gives 75, where whole numbers would give 0.
float PlayerHealth::HealthPercent() const {
    return static_cast<float>(health) / static_cast<float>(maxHealth) * 100.0f;
}

// Works as a two-state switch. isStarting is set on every dead frame, so the first frame with
// positive health takes the second branch once, and later live frames take neither.
void PlayerHealth::HealthHandler() {
    if (health <= 0) {
        // Every frame while dead, so the death event's listeners hear it every frame.
        OnDead();
        LockMovement(true);
        killCam.Play();
        isStarting = true;
    } else if (isStarting) {
        killCam.Reset();
        LockMovement(false);
        isStarting = false;
        // A respawn puts the body down wherever the spawn point is: that is no fall, so the
        // height reached before death is forgotten.
        lastHeightPosition = GetTransform().Position().y;
    }
}

void PlayerHealth::OnDead() {
    onDeadEvent.Invoke();
}

// Fades towards the target instead of jumping to it. Health 75 gives a target opacity of 0.25; at
// 10 units per second a change from 0 to 0.25 takes about 0.025 s.
void PlayerHealth::DamageScreenHandler() {
    engine::Image* image = damageImage.Get();
    if (!image) {
        return;
    }
    // A fixed 100-point scale, whatever maxHealth is.
    const float target = (100.0f - static_cast<float>(health)) / 100.0f;
    if (image->color.a == target) {
        return;
    }
    image->color.a =
        engine::Mathf::MoveTowards(image->color.a, target, kTintRate * engine::Time::DeltaTime());
}

// Runs every live frame, so regCall must stay set for as long as a routine lives; Regenerate
// clears it on each of its exits.
void PlayerHealth::HealthRegeneration() {
    if (useRegeniration && health != maxHealth && !regCall) {
        StartCoroutine(Regenerate(regenerationSettings));
        regCall = true;
    }
}

// Alternates between a quiet wait and healing steps. The settings are taken by value, so the
// coroutine keeps its own copy across its waits and later edits to the component's settings reach
// only the next routine. With health 40, a maximum of 100 and a value of 25, it goes 65, 90, 100,
// with one interval after each step, and ends after the last one.
engine::Routine PlayerHealth::Regenerate(RegenirationSettings settings) {
    bool waitBeforeStart = true;
    bool playRegenerate = false;
    int32_t remembered = health;
    // Only a respawn brings a dead player back: death ends the regeneration.
    const auto dead = [this] {
        if (health > 0) {
            return false;
        }
        regCall = false;
        return true;
    };
    while (true) {
        if (waitBeforeStart) {
            remembered = health;
            co_await engine::WaitForSeconds{settings.time};
            if (dead()) {
                co_return;
            }
            // Another look at health after the wait: a different value means the quiet period was
            // broken, and since waitBeforeStart is still true the loop waits the full time again.
            if (health != remembered) {
                continue;
            }
            waitBeforeStart = false;
            playRegenerate = true;
        }
        if (playRegenerate) {
            health = std::min(health + settings.value, maxHealth);
            remembered = health;
            co_await engine::WaitForSeconds{settings.interval};
            if (dead()) {
                co_return;
            }
            // Tested before the damage check, so health that was brought to the maximum from
            // elsewhere during the interval also ends the routine.
            if (health == maxHealth) {
                regCall = false;
                co_return;
            }
            if (health != remembered) {
                // Damage arrived: the full quiet period again.
                waitBeforeStart = true;
                playRegenerate = false;
            }
        }
    }
}

// Tracks the highest point while airborne and charges the drop from it on landing. Leaving a ledge
// at height 10, rising to 11 and landing at 5 is a fall of 6, so a band from 4 to 8 applies.
void PlayerHealth::FallDamage(bool isGrounded) {
    const float y = GetTransform().Position().y;
    // Climbing and swimming are no fall: a fall is measured from where the player last stood,
    // climbed or swam.
    if (controller && (controller->FPClimb().OnLadder() || controller->FPSwimming().IsSwim())) {
        lastHeightPosition = y;
        return;
    }
    if (!isGrounded) {
        lastHeightPosition = std::max(lastHeightPosition, y);
        return;
    }
    if (lastHeightPosition > y) {
        const float fall = lastHeightPosition - y;
        // The qualified name is needed because plain FallDamage means the method inside this
        // class. Both limits are exclusive, and overlapping bands add up, since the loop does not
        // stop at the first match.
        for (const Korvex::FallDamage& band : fallDamages) {
            if (fall > band.minHeight && fall < band.maxHeight) {
                health -= band.damage;
            }
        }
    }
    // Every landing ends the fall, charged or not: walking on down from here is no fall.
    lastHeightPosition = y;
}

// The record types come before the component whose fields use them. Being a static member lets
// this function form pointers to the private fields.
void PlayerHealth::Register(engine::TypeRegistry& registry) {
    registry.Record<Korvex::FallDamage>("FallDamage")
        .Field("minHeight", &Korvex::FallDamage::minHeight)
        .Field("maxHeight", &Korvex::FallDamage::maxHeight)
        .Field("damage", &Korvex::FallDamage::damage);
    registry.Record<RegenirationSettings>("RegenirationSettings")
        .Field("interval", &RegenirationSettings::interval)
        .Field("value", &RegenirationSettings::value)
        .Field("time", &RegenirationSettings::time);
    KillCam::Register(registry);
    registry.Component<PlayerHealth>("PlayerHealth")
        .Field("health", &PlayerHealth::health)
        .Field("maxHealth", &PlayerHealth::maxHealth)
        .Field("startHealth", &PlayerHealth::startHealth)
        .Field("fallDamages", &PlayerHealth::fallDamages)
        .Field("onDeadEvent", &PlayerHealth::onDeadEvent)
        .Field("killCam", &PlayerHealth::killCam)
        .Field("damageImage", &PlayerHealth::damageImage)
        .Field("useRegeniration", &PlayerHealth::useRegeniration)
        .Field("regenerationSettings", &PlayerHealth::regenerationSettings)
        .Operation("HealthRegeneration", &PlayerHealth::HealthRegeneration)
        .Operation("DamageScreenHandler", &PlayerHealth::DamageScreenHandler)
        .Operation("HealthHandler", &PlayerHealth::HealthHandler)
        .Operation("OnDead", &PlayerHealth::OnDead);
}

}  // namespace Korvex
