#pragma once

// Internal to the physics library.

#include <btBulletDynamicsCommon.h>

#include <compare>
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Proxies.h"

namespace engine {
class Collider;
}

namespace engine::physics_detail {

// Two colliders by instance id, the smaller first.
struct PairKey {
    uint64_t first = 0;
    uint64_t second = 0;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

struct ContactSample {
    Vector3 point;
    Vector3 normal;  // towards the first collider of the pair
    float separation = 0.0f;
    float impulse = 0.0f;  // along the normal, N·s
};

struct PairEvent {
    enum class Kind : uint8_t { Exit, Enter, Stay };
    Kind kind = Kind::Enter;
    bool trigger = false;
    PairKey key;
    Ref<Collider> first;
    Ref<Collider> second;
    std::vector<ContactSample> contacts;  // contacts only, not on exit
    Vector3 relativeVelocity;             // of the first relative to the second
};

// Which collider pairs touch, step after step. A trigger pair counts while the two overlap;
// a contact pair while they are within a centimetre, and only with a dynamic body on one side
// (character controllers never make contacts).
class ContactTracker {
public:
    // What began, went on and ended in the step just simulated: every exit, then every enter,
    // then a stay for every pair touching now (new ones included), each in pair order.
    std::vector<PairEvent> Update(btCollisionDispatcher& dispatcher);
    // Drops every pair of `proxy` and returns their exits.
    std::vector<PairEvent> Forget(const ColliderProxy& proxy);
    bool IsTouching(const PairKey& key) const;
    // Colliders touching `proxy` as of the last step.
    std::vector<ColliderProxy*> PartnersOf(const ColliderProxy& proxy) const;

private:
    struct TrackedPair {
        PairKey key;
        ColliderProxy* first = nullptr;
        ColliderProxy* second = nullptr;
        bool trigger = false;
    };
    std::vector<TrackedPair> m_pairs;  // sorted by key
};

}  // namespace engine::physics_detail
