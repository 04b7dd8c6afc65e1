/*
 * Static front for physics queries and settings: each call looks up the current PhysicsWorld
 * afresh and forwards to it, so nothing about the world is kept here between calls. When there is
 * no world, ActiveWorld reports it and the callers fall back to a neutral answer: false, zero, an
 * empty list or the default settings. The overloads with and without a hit share one world method
 * and differ in the pointer they pass.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

PhysicsWorld* ActiveWorld() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) {
        // Remembers only the runtime last reported, so repeated queries in it log once, while a
        // different runtime logs again. With no runtime at all the null is returned silently.
        static const Runtime* reported = nullptr;
        if (Runtime* rt = Runtime::TryCurrent(); rt && rt != reported) {
            reported = rt;
            Log::Error("Physics queries need a PhysicsWorld module in the runtime");
        }
    }
    return world;
}

}  // namespace

Vector3 Physics::Gravity() {
    PhysicsWorld* w = ActiveWorld();
    // A default-constructed PhysicsSettings supplies the answer without a world, so callers get
    // the same gravity a fresh settings object holds.
    return w ? w->Settings().gravity : PhysicsSettings{}.gravity;
}

void Physics::SetGravity(Vector3 gravity) {
    // Without a world the value is dropped, not kept for a world created later.
    if (PhysicsWorld* w = ActiveWorld()) {
        w->SetGravity(gravity);
    }
}

bool Physics::QueriesHitTriggers() {
    PhysicsWorld* w = ActiveWorld();
    return w ? w->Settings().queriesHitTriggers : PhysicsSettings{}.queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = ActiveWorld()) {
        w->SetQueriesHitTriggers(hit);
    }
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = ActiveWorld()) {
        w->SyncTransforms();
    }
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = ActiveWorld();
    // The null hit pointer asks for a yes or no only.
    return w && w->Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = ActiveWorld();
    // Without a world the call stops at the null check and `hit` keeps whatever the caller had in
    // it, so read it only after a true result.
    return w && w->Raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = ActiveWorld();
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, triggers)
             : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = ActiveWorld();
    return w && w->SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, &hit);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld* w = ActiveWorld();
    return w ? w->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                                   int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = ActiveWorld();
    // A return of 0 without a world means no entry of `results` was written; entries past the
    // returned count are not results.
    return w ? w->OverlapSphereNonAlloc(center, radius, results, layerMask, triggers) : 0;
}

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
    PhysicsWorld* w = ActiveWorld();
    // False also covers the case of no world, so it does not by itself prove that the space is
    // free.
    return w && w->CheckSphere(position, radius, layerMask, triggers);
}

bool Physics::Linecast(Vector3 start, Vector3 end, int layerMask,
                       QueryTriggerInteraction triggers) {
    PhysicsWorld* w = ActiveWorld();
    // The direction goes in unnormalized and the reach separately: from (0, 0, 0) to (0, 3, 4) the
    // direction is (0, 3, 4) and the limit 5, so nothing beyond `end` counts.
    return w && w->Raycast(start, end - start, Vector3::Distance(start, end), layerMask, triggers,
                           nullptr);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    PhysicsWorld* w = ActiveWorld();
    return w &&
           w->Raycast(start, end - start, Vector3::Distance(start, end), layerMask, triggers, &hit);
}

}  // namespace engine
