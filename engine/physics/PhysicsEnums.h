#pragma once

#include <cstdint>

namespace engine {

// How a force given to Rigidbody::AddForce and its relatives changes the body's motion.
enum class ForceMode : uint8_t {
    Force,           // newtons, over one physics step: Δv = F / m · Δt
    Acceleration,    // m/s², over one physics step, ignoring mass: Δv = a · Δt
    Impulse,         // N·s, at once: Δv = J / m
    VelocityChange,  // m/s, at once, ignoring mass: Δv = v
};

// Which parts of a body's motion physics leaves alone, as flags.
enum class RigidbodyConstraints : uint8_t {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (set & flags) != RigidbodyConstraints::None;
}

// Discrete bodies may pass through thin colliders at high speed; continuous ones are swept.
enum class CollisionDetectionMode : uint8_t { Discrete, Continuous };

// Where a character controller touched something during its last move.
enum class CollisionFlags : uint8_t {
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr bool HasAny(CollisionFlags set, CollisionFlags flags) {
    return (set & flags) != CollisionFlags::None;
}

// Whether a query hits trigger colliders.
enum class QueryTriggerInteraction : uint8_t {
    UseGlobal,  // as PhysicsSettings::queriesHitTriggers says
    Ignore,
    Collide,
};

}  // namespace engine
