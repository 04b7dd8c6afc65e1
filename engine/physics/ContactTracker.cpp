/*
 * Turns Bullet's contact points into enter, stay and exit events for pairs of colliders. Update
 * filters the points, sorts them by pair, builds one stay per pair and merges that list with the
 * pairs of the previous step to find what began and ended. The tracked pairs stay sorted by key,
 * which both the merge and IsTouching depend on. They hold plain proxy pointers, so Forget must
 * run before a proxy is freed.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/Collider.h"

namespace engine::physics_detail {

namespace {

// Contacts this close count as touching, so a body at rest does not flicker in and out.
constexpr float kContactOffset = 0.01f;

struct PointRecord {
    PairKey key;
    ColliderProxy* first;
    ColliderProxy* second;
    bool trigger;
    ContactSample sample;
};

// A collider without a body counts as standing still.
Vector3 PreStepVelocity(const ColliderProxy& p) {
    return p.body ? p.body->preStepVelocity : Vector3::Zero();
}

PairEvent MakeEvent(PairEvent::Kind kind, const PairKey& key, ColliderProxy* first,
                    ColliderProxy* second, bool trigger) {
    PairEvent e;
    e.kind = kind;
    e.key = key;
    e.trigger = trigger;
    e.first = first->collider;
    e.second = second->collider;
    return e;
}

}  // namespace

std::vector<PairEvent> ContactTracker::Update(btCollisionDispatcher& dispatcher) {
    std::vector<PointRecord> points;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // The point's index tells which child of a compound body was hit, so one manifold can
            // yield points for several collider pairs.
            ColliderProxy* c0 = ResolveProxy(o0, pt.m_index0);
            ColliderProxy* c1 = ResolveProxy(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) {
                continue;
            }
            const bool trigger = IsTriggerRole(c0->role) || IsTriggerRole(c1->role);
            // Triggers need real overlap, while contacts get a small margin: a trigger point at
            // distance 0 is dropped, a contact point at 0.008 is kept and one at 0.02 is not.
            if (trigger ? pt.getDistance() >= 0.0f : pt.getDistance() > kContactOffset) {
                continue;
            }
            if (!trigger &&
                (c0->role == ProxyRole::Controller || c1->role == ProxyRole::Controller)) {
                continue;
            }
            // Bullet may list the two objects in either order, so the smaller id goes first to
            // give a pair the same key every step. Ids 7 and 4 become key {4, 7}, and the normal
            // is negated to keep pointing towards the first collider.
            const bool swap = c1->id < c0->id;
            PointRecord r{swap ? PairKey{c1->id, c0->id} : PairKey{c0->id, c1->id},
                          swap ? c1 : c0,
                          swap ? c0 : c1,
                          trigger,
                          {}};
            // Bullet's normal points from the second object to the first.
            const Vector3 normal = FromBt(pt.m_normalWorldOnB);
            r.sample.normal = swap ? -normal : normal;
            r.sample.point =
                (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            r.sample.separation = pt.getDistance();
            r.sample.impulse = pt.getAppliedImpulse();
            points.push_back(r);
        }
    }
    // Brings together the points of a pair that lie scattered over the manifolds; being stable,
    // the sort keeps them in the order Bullet listed them.
    std::stable_sort(points.begin(), points.end(),
                     [](const PointRecord& a, const PointRecord& b) { return a.key < b.key; });

    std::vector<TrackedPair> now;
    std::vector<PairEvent> stays;
    // Each round consumes the whole run of points with one key, so the inner loop advances `i`.
    // `now` and `stays` grow together and share indices, which the merge below needs.
    for (size_t i = 0; i < points.size();) {
        const PointRecord& head = points[i];
        now.push_back({head.key, head.first, head.second, head.trigger});
        PairEvent stay =
            MakeEvent(PairEvent::Kind::Stay, head.key, head.first, head.second, head.trigger);
        // Velocities from before the step are used because the solver has already changed the
        // current ones.
        stay.relativeVelocity = PreStepVelocity(*head.first) - PreStepVelocity(*head.second);
        for (; i < points.size() && points[i].key == head.key; ++i) {
            if (!head.trigger) {
                stay.contacts.push_back(points[i].sample);
            }
        }
        stays.push_back(std::move(stay));
    }

    std::vector<PairEvent> events;
    std::vector<PairEvent> enters;
    size_t a = 0, b = 0;
    // Walks both sorted lists at once: a key only in the old list is an exit, one only in the new
    // list an enter, one in both neither. Old {1,2}, {1,3} and new {1,3}, {2,5} give exit {1,2},
    // enter {2,5}, then stays for {1,3} and {2,5}.
    while (a < m_pairs.size() || b < now.size()) {
        if (b == now.size() || (a < m_pairs.size() && m_pairs[a].key < now[b].key)) {
            const TrackedPair& gone = m_pairs[a++];
            events.push_back(
                MakeEvent(PairEvent::Kind::Exit, gone.key, gone.first, gone.second, gone.trigger));
        } else if (a == m_pairs.size() || now[b].key < m_pairs[a].key) {
            // Copied, not moved, because the same entry is also sent as a stay.
            PairEvent enter = stays[b++];
            enter.kind = PairEvent::Kind::Enter;
            enters.push_back(std::move(enter));
        } else {
            ++a;
            ++b;
        }
    }
    // Replaced only after the merge, which still reads the old pairs.
    m_pairs = std::move(now);
    events.insert(events.end(), std::make_move_iterator(enters.begin()),
                  std::make_move_iterator(enters.end()));
    events.insert(events.end(), std::make_move_iterator(stays.begin()),
                  std::make_move_iterator(stays.end()));
    return events;
}

// Compacts the kept pairs towards the front in their existing order, so the list stays sorted
// without another sort. The exits are returned to the caller, as the next Update no longer knows
// these pairs.
std::vector<PairEvent> ContactTracker::Forget(const ColliderProxy& proxy) {
    std::vector<PairEvent> exits;
    auto keep = m_pairs.begin();
    for (auto it = m_pairs.begin(); it != m_pairs.end(); ++it) {
        if (it->first == &proxy || it->second == &proxy) {
            exits.push_back(
                MakeEvent(PairEvent::Kind::Exit, it->key, it->first, it->second, it->trigger));
        } else {
            *keep++ = *it;
        }
    }
    m_pairs.erase(keep, m_pairs.end());
    return exits;
}

bool ContactTracker::IsTouching(const PairKey& key) const {
    // The search finds the first key not below the wanted one, which may be a different pair or
    // the end, hence both checks.
    auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), key,
                               [](const TrackedPair& p, const PairKey& k) { return p.key < k; });
    return it != m_pairs.end() && it->key == key;
}

std::vector<ColliderProxy*> ContactTracker::PartnersOf(const ColliderProxy& proxy) const {
    std::vector<ColliderProxy*> out;
    for (const TrackedPair& p : m_pairs) {
        if (p.first == &proxy) {
            out.push_back(p.second);
        } else if (p.second == &proxy) {
            out.push_back(p.first);
        }
    }
    return out;
}

}  // namespace engine::physics_detail
