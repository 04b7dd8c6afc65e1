/*
 * Describes the physics components, the material asset and their enumerations to the type
 * registry, so that content can name them and set their values. Each registration ties a content
 * name to a data member or to a getter and setter pair, some with a check that returns an error
 * text. Members common to the colliders are described once, on Collider, and each collider type
 * pulls them in with Inherit.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

// A check for the Property calls below: an empty string means the value is accepted, other text
// says what is wrong with it. Zero passes, while -0.5 is refused.
std::string NotNegative(float value) {
    return value < 0.0f ? Format("must not be negative, found {0}", value) : std::string();
}

// Accepts 0, 1 and 2 and returns an empty string for them; -1 or 3 gives the message with the
// number found.
std::string AnAxis(int axis) {
    return axis < 0 || axis > 2 ? Format("must be an axis (0 x, 1 y, 2 z), found {0}", axis)
                                : std::string();
}

}  // namespace

void RegisterPhysicsTypes(TypeRegistry& r) {
    // The strings here and below are the names content uses, so changing one breaks content that
    // holds it, while an enumerator can be renamed in C++ without touching content.
    r.Enum<PhysicMaterialCombine>("PhysicMaterialCombine",
                                  {{"Average", PhysicMaterialCombine::Average},
                                   {"Minimum", PhysicMaterialCombine::Minimum},
                                   {"Multiply", PhysicMaterialCombine::Multiply},
                                   {"Maximum", PhysicMaterialCombine::Maximum}});
    // Single axes and whole groups are both named, so content can freeze one axis, such as
    // FreezeRotationX, or use FreezeRotation for the group. A new constraint needs an entry here
    // before content can name it.
    r.Enum<RigidbodyConstraints>("RigidbodyConstraints",
                                 {{"None", RigidbodyConstraints::None},
                                  {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
                                  {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
                                  {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
                                  {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
                                  {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
                                  {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
                                  {"FreezePosition", RigidbodyConstraints::FreezePosition},
                                  {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
                                  {"FreezeAll", RigidbodyConstraints::FreezeAll}});
    r.Enum<CollisionDetectionMode>("CollisionDetectionMode",
                                   {{"Discrete", CollisionDetectionMode::Discrete},
                                    {"Continuous", CollisionDetectionMode::Continuous}});

    // Fields are bound straight to the data members, so no setter runs when one is written. The
    // components below use getter and setter pairs instead, which sends a value from content
    // through the same code as a call from C++.
    r.Asset<PhysicMaterial>("PhysicMaterial")
        .Field("friction", &PhysicMaterial::friction)
        .Field("bounciness", &PhysicMaterial::bounciness)
        .Field("frictionCombine", &PhysicMaterial::frictionCombine)
        .Field("bounceCombine", &PhysicMaterial::bounceCombine);

    // Fills the member table of Collider itself, which gets no component name here. It comes
    // before the collider types so that both properties are in place when they call
    // Inherit<Collider>.
    MemberBuilder<Collider>(MembersOf<Collider>())
        .Property("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger)
        .Property("material", &Collider::SharedMaterial, &Collider::SetSharedMaterial);
    r.Component<BoxCollider>("BoxCollider")
        .Inherit<Collider>()
        .Property("center", &BoxCollider::Center, &BoxCollider::SetCenter)
        .Property("size", &BoxCollider::Size, &BoxCollider::SetSize);
    r.Component<SphereCollider>("SphereCollider")
        .Inherit<Collider>()
        .Property("center", &SphereCollider::Center, &SphereCollider::SetCenter)
        .Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
    r.Component<CapsuleCollider>("CapsuleCollider")
        .Inherit<Collider>()
        .Property("center", &CapsuleCollider::Center, &CapsuleCollider::SetCenter)
        .Property("radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::Direction, &CapsuleCollider::SetDirection);
    // Radius, height and direction carry a check as their last argument, so a height of -1 or a
    // direction of 3 yields a message. The center takes any position and has none.
    r.Component<CylinderCollider>("CylinderCollider")
        .Inherit<Collider>()
        .Property("center", &CylinderCollider::Center, &CylinderCollider::SetCenter)
        .Property("radius", &CylinderCollider::Radius, &CylinderCollider::SetRadius, NotNegative)
        .Property("height", &CylinderCollider::Height, &CylinderCollider::SetHeight, NotNegative)
        .Property("direction", &CylinderCollider::Direction, &CylinderCollider::SetDirection,
                  AnAxis);
    r.Component<MeshCollider>("MeshCollider")
        .Inherit<Collider>()
        .Property("sharedMesh", &MeshCollider::SharedMesh, &MeshCollider::SetSharedMesh);
    // There is no Inherit<Collider> here, so isTrigger and material are not among the properties
    // registered for this type.
    r.Component<CharacterController>("CharacterController")
        .Property("center", &CharacterController::Center, &CharacterController::SetCenter)
        .Property("radius", &CharacterController::Radius, &CharacterController::SetRadius)
        .Property("height", &CharacterController::Height, &CharacterController::SetHeight)
        .Property("slopeLimit", &CharacterController::SlopeLimit,
                  &CharacterController::SetSlopeLimit)
        .Property("stepOffset", &CharacterController::StepOffset,
                  &CharacterController::SetStepOffset)
        .Property("skinWidth", &CharacterController::SkinWidth, &CharacterController::SetSkinWidth)
        .Property("minMoveDistance", &CharacterController::MinMoveDistance,
                  &CharacterController::SetMinMoveDistance);
    // Velocities are not registered: they are state of the running simulation, which the world
    // hands back to the Rigidbody when its body leaves. Constraints go through the ConstraintList
    // pair, not through a single enumeration value.
    r.Component<Rigidbody>("Rigidbody")
        .Property("mass", &Rigidbody::Mass, &Rigidbody::SetMass)
        .Property("drag", &Rigidbody::Drag, &Rigidbody::SetDrag)
        .Property("angularDrag", &Rigidbody::AngularDrag, &Rigidbody::SetAngularDrag)
        .Property("useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity)
        .Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetIsKinematic)
        .Property("constraints", &Rigidbody::ConstraintList, &Rigidbody::SetConstraintList)
        .Property("collisionDetectionMode", &Rigidbody::GetCollisionDetectionMode,
                  &Rigidbody::SetCollisionDetectionMode);
}

}  // namespace engine
