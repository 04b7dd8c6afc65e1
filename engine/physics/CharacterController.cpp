/*
 * Holds the settings of an upright capsule and passes each move on to the physics world, which
 * does the sliding and stepping. Setters for center, radius and height also refresh the collider
 * in the world, while those for the movement limits just store a clamped value.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

CollisionFlags CharacterController::Move(Vector3 motion) {
    PhysicsWorld* world = World();
    if (!world) {
        Log::Warning("CharacterController.Move called on inactive controller", this);
        return CollisionFlags::None;
    }
    return world->MoveController(*this, motion);
}

void CharacterController::SetCenter(Vector3 center) {
    m_center = center;
    ShapeChanged();
}

void CharacterController::SetRadius(float radius) {
    m_radius = std::fabs(radius);
    ShapeChanged();
}

void CharacterController::SetHeight(float height) {
    m_height = std::fabs(height);
    ShapeChanged();
}

void CharacterController::SetSlopeLimit(float degrees) {
    m_slopeLimit = std::clamp(degrees, 0.0f, 180.0f);
}

void CharacterController::SetStepOffset(float metres) {
    m_stepOffset = std::max(0.0f, metres);
}

void CharacterController::SetSkinWidth(float metres) {
    m_skinWidth = std::max(0.0f, metres);
}

void CharacterController::SetMinMoveDistance(float metres) {
    m_minMoveDistance = std::max(0.0f, metres);
}

ColliderShape CharacterController::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = m_center;
    s.radius = m_radius;
    // The stored height stays as set and is raised only here, so radius and height can be set in
    // either order: radius 1.5 with height 2 gives 3.
    s.height = std::max(m_height, 2.0f * m_radius);
    s.direction = 1;
    return s;
}

}  // namespace engine
