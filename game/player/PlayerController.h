#pragma once

#include <array>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// The touch-driven body of the shooting range. It walks by the root motion of its running
// animation: while any on-screen joystick is held its animator plays the run controller, which
// moves it; otherwise an idle controller without root motion holds it still. The look joystick
// "Stick02" turns it about the vertical axis. On-screen buttons call Jump, crunchrun (crouch)
// and Up (stand up); crouching and standing move the main camera down and up, and a jump
// briefly shortens the box collider of the first child and pushes the rigid body.
//
// The object carries an Animator, a CharacterController and a Rigidbody, the main camera below
// it, and as its first child an object with a BoxCollider. Whatever of these it lacks switches
// off the steps that use it.
class PlayerController final : public engine::Component {
public:
    bool iscrunch = false;
    // A jump is under way; cleared 1.5 s after it began.
    bool isjump = false;
    // A new jump may push; false during the 1.5 s after a push.
    bool iscont = true;
    // Degrees of turn per frame at full sideways deflection of the look joystick, times the
    // player's touch look speed.
    float sensitivityX = 3.0f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Jump();
    void crunchrun();
    void Up();

    static void Register(engine::TypeRegistry& registry);

private:
    // The animator controllers, loaded by these content paths.
    enum class Controller { Runloop, shit_run, ideal, crunch_ideal, Jump2, Count };

    void Rotation();
    engine::Routine waitjump();
    engine::Routine waitjumpcollider();
    void Use(Controller controller);
    void SetCameraHeight(float height);
    engine::BoxCollider* FirstChildBox() const;

    engine::Ref<engine::Animator> m_animator;
    engine::Ref<engine::Rigidbody> m_body;
    engine::Ref<engine::CharacterController> m_characterCollider;
    // Loaded on first use; a path that failed stays empty and is not tried again, so a missing
    // controller is reported once.
    std::array<engine::AssetRef<engine::AnimatorController>, static_cast<size_t>(Controller::Count)>
        m_controllers;
    std::array<bool, static_cast<size_t>(Controller::Count)> m_loaded{};
    bool m_reportedNoLookStick = false;
};

}  // namespace range
