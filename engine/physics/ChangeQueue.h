#pragma once

// Internal to the physics library.

#include <vector>

#include "engine/physics/Proxies.h"

namespace engine::physics_detail {

class BulletScene;

// What the transforms the physics world mirrors have reported since its last sync: the
// colliders and bodies that moved, each once. A collider that went to another layer is filed
// under it at once, so no query meets it under the old one. Colliders and bodies that did not
// move are never looked at.
class ChangeQueue {
public:
    explicit ChangeQueue(BulletScene& scene) : m_scene(scene) {}

    void ColliderMoved(ColliderProxy& proxy);
    void BodyMoved(BodyProxy& body);
    void ColliderRelayered(ColliderProxy& proxy);
    // Takes a proxy out of the queue before it is freed.
    void Forget(ColliderProxy& proxy);
    void Forget(BodyProxy& body);

    // Moves the queued colliders (bodies) into `out`, in the order of the physics world's list
    // (their slots), and empties the queue.
    void TakeColliders(std::vector<ColliderProxy*>& out);
    void TakeBodies(std::vector<BodyProxy*>& out);

    // While a body's pose is written back from Bullet, its own colliders moving with it are
    // not queued: Bullet moved them already.
    void SetWritingBack(const BodyProxy* body) { m_writingBack = body; }
    const BodyProxy* WritingBack() const { return m_writingBack; }

private:
    BulletScene& m_scene;
    std::vector<ColliderProxy*> m_colliders;
    std::vector<BodyProxy*> m_bodies;
    const BodyProxy* m_writingBack = nullptr;
};

}  // namespace engine::physics_detail
