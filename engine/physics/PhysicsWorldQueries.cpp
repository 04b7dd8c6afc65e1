// Ray casts, line casts, sphere casts and sphere overlaps.
#include <algorithm>
#include <cmath>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Proxies.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// Past this, a ray's end is cut back to where the world ends, so the hit fraction keeps its
// precision (and an unbounded ray gets an end at all).
constexpr float kLongQuery = 1e4f;

// Callers must multiply hit fractions by the length returned here, not by their own maximum. With
// a maximum of 1e9 and a reach of 300, a fraction of 0.5 means 150.
float QueryLength(const BulletScene& scene, Vector3 origin, float maxDistance, float padding) {
    if (maxDistance <= kLongQuery) {
        return maxDistance;
    }
    return std::min(maxDistance, scene.ReachFrom(origin) + padding);
}

bool UsableQuery(Vector3 direction, float maxDistance) {
    return direction != Vector3::Zero() && maxDistance > 0.0f;  // false for NaN too
}

}  // namespace

// A query's own setting wins; UseGlobal falls through to the world's setting.
bool PhysicsWorld::HitTriggers(QueryTriggerInteraction triggers) const {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore:
            return false;
        case QueryTriggerInteraction::Collide:
            return true;
        case QueryTriggerInteraction::UseGlobal:
            break;
    }
    return m_settings.queriesHitTriggers;
}

RaycastHit PhysicsWorld::MakeHit(const ColliderProxy& proxy, Vector3 point, Vector3 normal,
                                 float distance) const {
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = proxy.collider;
    Rigidbody* body = proxy.collider->AttachedRigidbody();
    hit.rigidbody = body;
    // With a body, the transform is the body's even if the collider sits on a child object;
    // `collider` still names the one that was hit.
    hit.transform = body ? &body->GetTransform() : &proxy.collider->GetTransform();
    return hit;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    const Vector3 dir = direction.Normalized();
    if (!UsableQuery(dir, maxDistance)) {
        return false;
    }
    // Brings changed transforms into Bullet first. With the setting off, the query sees the poses
    // of the last sync.
    if (m_settings.autoSyncTransforms) {
        SyncTransforms();
    }
    const float length = QueryLength(*m_scene, origin, maxDistance, 0.0f);
    const LayerFilter filter(layerMask, HitTriggers(triggers));
    SceneHit h;
    if (!m_scene->RayClosest(origin, origin + dir * length, filter, h)) {
        return false;
    }
    // The caller may pass null to learn just whether something was hit.
    if (hit) {
        *hit = MakeHit(*h.proxy, h.point, h.normal, h.fraction * length);
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction,
                                                 float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    const Vector3 dir = direction.Normalized();
    if (!UsableQuery(dir, maxDistance)) {
        return out;
    }
    if (m_settings.autoSyncTransforms) {
        SyncTransforms();
    }
    const float length = QueryLength(*m_scene, origin, maxDistance, 0.0f);
    const LayerFilter filter(layerMask, HitTriggers(triggers));
    std::vector<SceneHit> hits;
    m_scene->RayAll(origin, origin + dir * length, filter, hits);
    // The hits share one length, so ordering by fraction orders them by distance. Equal fractions
    // fall back to the collider id, which keeps the result the same from call to call.
    std::sort(hits.begin(), hits.end(), [](const SceneHit& a, const SceneHit& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.proxy->id < b.proxy->id;
    });
    out.reserve(hits.size());
    for (const SceneHit& h : hits) {
        out.push_back(MakeHit(*h.proxy, h.point, h.normal, h.fraction * length));
    }
    return out;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                              int layerMask, QueryTriggerInteraction triggers, RaycastHit* hit) {
    const Vector3 dir = direction.Normalized();
    // Written as a negated test so that a NaN radius is refused along with a negative one. Zero is
    // allowed and becomes a sphere of 1e-4 below.
    if (!UsableQuery(dir, maxDistance) || !(radius >= 0.0f)) {
        return false;
    }
    if (m_settings.autoSyncTransforms) {
        SyncTransforms();
    }
    // The radius is added as padding because the sphere can touch something while its centre is
    // still that far away.
    const float length = QueryLength(*m_scene, origin, maxDistance, radius);
    const LayerFilter filter(layerMask, HitTriggers(triggers));
    const btSphereShape sphere(std::max(radius, 1e-4f));
    SceneHit h;
    if (!m_scene->SweepClosest(sphere, origin, origin + dir * length, Quaternion::Identity(),
                               filter, false, false, h)) {
        return false;
    }
    if (hit) {
        *hit = MakeHit(*h.proxy, h.point, h.normal, h.fraction * length);
    }
    return true;
}

// Leaves its result in `m_found`, sorted by id, which the next overlap query overwrites; the
// callers therefore copy what they need at once. The list is cleared before the checks, so an
// unusable radius gives an empty result and not the previous one.
void PhysicsWorld::FindOverlaps(Vector3 center, float radius, int layerMask,
                                QueryTriggerInteraction triggers, bool firstOnly) {
    m_found.clear();
    // Unlike in SphereCast, a radius of 0 finds nothing here; NaN is refused too.
    if (!(radius > 0.0f)) {
        return;
    }
    if (m_settings.autoSyncTransforms) {
        SyncTransforms();
    }
    const LayerFilter filter(layerMask, HitTriggers(triggers));
    btSphereShape sphere(radius);
    // The probe lives on the stack and is not added to the scene, so it wakes no bodies and needs
    // no removal.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(ToBt(center, Quaternion::Identity()));
    m_scene->Overlapping(probe, filter, 0.0f, firstOnly, m_found);
    std::sort(m_found.begin(), m_found.end(),
              [](const ColliderProxy* a, const ColliderProxy* b) { return a->id < b->id; });
}

// The colliders come in order of id, not of distance from the centre.
std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    FindOverlaps(center, radius, layerMask, triggers, false);
    std::vector<Collider*> out;
    out.reserve(m_found.size());
    for (const ColliderProxy* p : m_found) {
        out.push_back(p->collider);
    }
    return out;
}

int PhysicsWorld::OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                                        int layerMask, QueryTriggerInteraction triggers) {
    FindOverlaps(center, radius, layerMask, triggers, false);
    // A short span cuts the result off: with 5 colliders found and room for 3, the three lowest
    // ids are written and 3 is returned. Entries past the count keep their old values.
    const size_t n = std::min(results.size(), m_found.size());
    for (size_t i = 0; i < n; ++i) {
        results[i] = m_found[i]->collider;
    }
    return static_cast<int>(n);
}

bool PhysicsWorld::CheckSphere(Vector3 center, float radius, int layerMask,
                               QueryTriggerInteraction triggers) {
    // Asks for the first overlap alone, as one is enough for the answer.
    FindOverlaps(center, radius, layerMask, triggers, true);
    return !m_found.empty();
}

}  // namespace engine
