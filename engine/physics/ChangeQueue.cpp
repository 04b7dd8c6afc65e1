/*
 * Collects the colliders and bodies reported as moved and hands them over in slot order when
 * asked. Each proxy's `queued` flag mirrors its presence in a list, so repeated reports cost one
 * test, and Forget searches only for a proxy that is really queued. Layer changes skip the lists
 * and go straight to the scene.
 */
#include "engine/physics/ChangeQueue.h"

#include <algorithm>

#include "engine/physics/BulletScene.h"

namespace engine::physics_detail {

namespace {

template <typename P>
void Take(std::vector<P*>& queue, std::vector<P*>& out) {
    out.clear();
    // The swap leaves the caller's emptied buffer behind as the next queue, so passing the same
    // vector each time reuses both allocations.
    out.swap(queue);
    for (P* p : out) {
        p->queued = false;
    }
    // Reports arrive in any order; sorting by slot makes the result independent of it.
    std::sort(out.begin(), out.end(), [](const P* a, const P* b) { return a->slot < b->slot; });
}

template <typename P>
void Drop(std::vector<P*>& queue, P& p) {
    if (p.queued) {
        queue.erase(std::find(queue.begin(), queue.end(), &p));
        p.queued = false;
    }
}

}  // namespace

void ChangeQueue::ColliderMoved(ColliderProxy& proxy) {
    // Bullet carries a body's colliders along with the body itself.
    if (m_writingBack && proxy.body == m_writingBack &&
        (proxy.role == ProxyRole::BodyChild || proxy.role == ProxyRole::BodyTrigger)) {
        return;
    }
    if (!proxy.queued) {
        proxy.queued = true;
        m_colliders.push_back(&proxy);
    }
}

void ChangeQueue::BodyMoved(BodyProxy& body) {
    if (m_writingBack == &body) {
        return;
    }
    if (!body.queued) {
        body.queued = true;
        m_bodies.push_back(&body);
    }
}

void ChangeQueue::ColliderRelayered(ColliderProxy& proxy) {
    if (!proxy.inScene) {
        return;
    }
    // A body's child is filed through its body's Bullet object, so the whole body is refiled.
    if (proxy.role == ProxyRole::BodyChild) {
        m_scene.Refile(*proxy.body->body);
    } else {
        m_scene.Refile(*proxy.object);
    }
}

void ChangeQueue::Forget(ColliderProxy& proxy) {
    Drop(m_colliders, proxy);
}

void ChangeQueue::Forget(BodyProxy& body) {
    Drop(m_bodies, body);
}

void ChangeQueue::TakeColliders(std::vector<ColliderProxy*>& out) {
    Take(m_colliders, out);
}

void ChangeQueue::TakeBodies(std::vector<BodyProxy*>& out) {
    Take(m_bodies, out);
}

}  // namespace engine::physics_detail
