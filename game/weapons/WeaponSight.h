#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

class WeaponReloadSystem;

// Aiming through a weapon's sight: while the player aims, the weapon's model comes up until
// its sight point lies on the view's centre line (where the weapon's shots go, the screen's
// aim point), the camera's field of view narrows to the weapon's own, and a scope picture may
// take the model's place once the sight is up. Lowering reverses it, and putting the weapon
// away ends it at once, giving the camera back its view.
//
// Sits on a first-person weapon object, a child of the camera's hierarchy with the camera's
// axes. It runs after the animation pass and blends from the pose the animator gave the model,
// so the animator keeps owning the model's other poses. No aiming while the weapon reloads.
class WeaponSight : public engine::Component {
public:
    // The part that moves to the eye.
    engine::Ref<engine::GameObject> model;
    // A point on the model, the tip of the front sight or the scope's axis.
    engine::Ref<engine::GameObject> sightPoint;
    // How far ahead of the eye the sight point comes to, in metres.
    float sightDistance = 0.6f;
    // The camera's vertical field of view while aiming, in degrees, from the shipped view (a
    // player's own view is narrowed by as much); 0 keeps the view.
    float fieldOfView = 0.0f;
    // Seconds to raise the sight (and to lower it).
    float aimTime = 0.15f;
    // Shown in place of the model while the sight is fully up; may be empty.
    engine::Ref<engine::GameObject> scope;

    // 0 lowered, 1 up; in between while raising or lowering.
    float AimWeight() const { return m_weight; }

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

    static void Register(engine::TypeRegistry& registry);

private:
    bool WantsToAim() const;
    void PlaceModel();
    void ApplyZoom();
    // The view while aiming from an unzoomed view of `view` degrees.
    float AimedFieldOfView(float view) const;
    void ShowScope(bool shown);
    void EndAiming();

    float m_weight = 0.0f;
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<WeaponReloadSystem> m_reload;
    // The camera's own view, taken when a raise begins.
    float m_baseFieldOfView = 0.0f;
    bool m_zoomed = false;
    bool m_scopeShown = false;
    // The pose written last, to tell whether the animator has posed the model since.
    bool m_placed = false;
    engine::Vector3 m_writtenPosition;
    engine::Quaternion m_writtenRotation;
    engine::Vector3 m_animatedPosition;
    engine::Quaternion m_animatedRotation;
};

}  // namespace Korvex
