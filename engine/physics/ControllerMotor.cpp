#include "engine/physics/ControllerMotor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/Collider.h"

namespace engine::physics_detail {

namespace {

// Left between the widened capsule and what it stops at, so the next sweep starts clear.
constexpr float kBackoff = 0.001f;
constexpr float kTiny = 1e-5f;
constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 3;

// Solid colliders, except the controller itself and what hangs below it.
class ControllerFilter final : public ProxyFilter {
public:
    explicit ControllerFilter(const ColliderProxy& self)
        : m_self(self), m_owner(self.collider->GetTransform()) {}
    bool Accepts(const ColliderProxy& p) const override {
        return &p != &m_self && !IsTriggerRole(p.role) &&
               !p.collider->GetTransform().IsChildOf(m_owner);
    }

private:
    const ColliderProxy& m_self;
    const Transform& m_owner;
};

Vector3 Horizontal(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

struct ControllerMotor::Pass {
    BulletScene& scene;
    const ControllerFilter& filter;
    const btCapsuleShape& sweepShape;
    float minWalkableY;  // cosine of the slope limit
    float bottom;        // from the capsule's centre down to the bottom of the widened capsule
    ControllerMove result;
    float travelled = 0.0f;

    // Moves along `v` until something blocks; returns the distance moved.
    float Sweep(Vector3& center, Vector3 v, SceneHit* hitOut) {
        const float length = v.Magnitude();
        if (length < kTiny) {
            return 0.0f;
        }
        const Vector3 dir = v / length;
        SceneHit hit;
        if (!scene.SweepClosest(sweepShape, center, center + v, Quaternion::Identity(), filter,
                                true, true, hit)) {
            center += v;
            travelled += length;
            return length;
        }
        const float moved = std::max(0.0f, hit.fraction * length - kBackoff);
        center += dir * moved;
        travelled += moved;
        Record(hit);
        if (hitOut) {
            *hitOut = hit;
        }
        return moved;
    }

    void Record(const SceneHit& hit) {
        for (const ControllerHit& h : result.hits) {
            if (h.proxy == hit.proxy) {
                return;
            }
        }
        result.hits.push_back({hit.proxy, hit.point, hit.normal, travelled});
    }

    bool Walkable(Vector3 normal) const { return normal.y >= minWalkableY; }

    // The face under a contact, found a centimetre beyond it. At an edge the contact normal
    // leans towards the capsule whatever the faces are, so only the face tells the slope.
    Vector3 FaceBelow(const SceneHit& hit, Vector3 center) const {
        const Vector3 outward = Horizontal(hit.point - center).Normalized() * 0.01f;
        const Vector3 from = hit.point + outward + Vector3::Up() * 0.05f;
        SceneHit below;
        if (scene.RayClosest(from, from + Vector3::Down() * 0.1f, filter, below)) {
            return below.normal;
        }
        return hit.normal;
    }

    // A slope to walk up: a walkable face met flat on, not an edge.
    bool WalkableSlope(const SceneHit& hit, Vector3 center) const {
        if (!Walkable(hit.normal)) {
            return false;
        }
        const Vector3 face = FaceBelow(hit, center);
        return Walkable(face) && Vector3::Dot(face, hit.normal) > 0.99f;
    }
};

ControllerMotor::ControllerMotor(BulletScene& scene) : m_scene(scene) {}

ControllerMove ControllerMotor::Move(const ColliderProxy& self, const Capsule& capsule,
                                     Vector3 center, Vector3 motion, bool wasGrounded) {
    const Vector3 start = center;
    center = Depenetrate(self, capsule, center);
    const Vector3 freed = center - start;

    const ControllerFilter filter(self);
    const btCapsuleShape sweepShape(capsule.radius + capsule.skin, capsule.cylinder);
    const float minWalkableY =
        std::cos(Mathf::Clamp(capsule.slopeLimit, 0.0f, 90.0f) * Mathf::kDeg2Rad) - 1e-4f;

    const bool canStep = wasGrounded && motion.y <= 0.0f &&
                         Horizontal(motion).SqrMagnitude() > kTiny * kTiny &&
                         capsule.stepOffset > 0.0f;
    bool stepRefused = false;
    bool liftBlocked = false;
    const float bottom = capsule.cylinder * 0.5f + capsule.radius + capsule.skin;
    Pass pass{m_scene, filter, sweepShape, minWalkableY, bottom, {}};
    ControllerMove result = Attempt(pass, center, motion, canStep ? capsule.stepOffset : 0.0f,
                                    stepRefused, liftBlocked);
    if (stepRefused) {
        Pass again{m_scene, filter, sweepShape, minWalkableY, bottom, {}};
        result = Attempt(again, center, motion, 0.0f, stepRefused, liftBlocked);
    } else if (liftBlocked) {
        // A ceiling cut the step lift short, and the lifted body may catch on it where the body
        // itself fits: the move unlifted is taken when it goes further.
        Pass again{m_scene, filter, sweepShape, minWalkableY, bottom, {}};
        bool refused = false;
        bool blocked = false;
        ControllerMove unlifted = Attempt(again, center, motion, 0.0f, refused, blocked);
        if (Horizontal(unlifted.displacement).SqrMagnitude() >
            Horizontal(result.displacement).SqrMagnitude() + kTiny * kTiny) {
            result = std::move(unlifted);
        }
    }
    result.displacement += freed;
    return result;
}

ControllerMove ControllerMotor::Attempt(Pass& pass, Vector3 center, Vector3 motion, float stepUp,
                                        bool& stepRefused, bool& liftBlocked) {
    const Vector3 start = center;
    const float up = std::max(motion.y, 0.0f);
    const float down = std::max(-motion.y, 0.0f);
    const Vector3 side = Horizontal(motion);

    // Up: a block before the motion's own rise is done is a ceiling.
    float lifted = 0.0f;
    if (up + stepUp > 0.0f) {
        SceneHit hit;
        const float moved = pass.Sweep(center, Vector3::Up() * (up + stepUp), &hit);
        if (hit.proxy && up > 0.0f && moved < up - kTiny) {
            pass.result.flags |= CollisionFlags::Above;
        }
        liftBlocked = hit.proxy && stepUp > 0.0f;
        lifted = std::max(0.0f, moved - up);
    }

    // Side: slide along what is met; steep surfaces are walls.
    Vector3 remaining = side;
    for (int i = 0; i < kSlideIterations && remaining.SqrMagnitude() > kTiny * kTiny; ++i) {
        const float length = remaining.Magnitude();
        SceneHit hit;
        const float moved = pass.Sweep(center, remaining, &hit);
        if (!hit.proxy) {
            break;
        }
        remaining -= remaining * (moved / length);
        // Met above where the top of the unlifted body would be: the lift ran it into this.
        if (stepUp > 0.0f && hit.point.y > start.y + pass.bottom) {
            liftBlocked = true;
        }
        Vector3 n = hit.normal;
        if (!pass.WalkableSlope(hit, center)) {
            // Steep faces and edges are walls; only the step lift gets over an edge.
            pass.result.flags |= CollisionFlags::Sides;
            n = Horizontal(n).Normalized();
            if (n == Vector3::Zero()) {
                break;
            }
        }
        remaining -= n * Vector3::Dot(remaining, n);
        if (Vector3::Dot(remaining, side) <= 0.0f) {
            break;
        }
    }

    // Down: give back the lift, then the motion's own descent.
    if (lifted + down > 0.0f) {
        SceneHit hit;
        pass.Sweep(center, Vector3::Down() * (lifted + down), &hit);
        if (hit.proxy) {
            pass.result.flags |= CollisionFlags::Below;
            // A step lands on what is no higher than the step offset above where the capsule
            // stood, and not on a steep face.
            const float landing = hit.point.y - (start.y - pass.bottom);
            if (stepUp > 0.0f && center.y > start.y + kTiny &&
                (landing > up + stepUp + kTiny || !pass.Walkable(pass.FaceBelow(hit, center)))) {
                stepRefused = true;
            }
        }
    }
    pass.result.displacement = center - start;
    return pass.result;
}

Vector3 ControllerMotor::Depenetrate(const ColliderProxy& self, const Capsule& capsule,
                                     Vector3 center) {
    const ControllerFilter filter(self);
    btCapsuleShape shape(capsule.radius, capsule.cylinder);
    m_probe.setCollisionShape(&shape);
    std::vector<std::pair<ColliderProxy*, Vector3>> pushes;
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        m_probe.setWorldTransform(ToBt(center, Quaternion::Identity()));
        pushes.clear();
        m_scene.Penetrations(m_probe, filter, pushes);
        if (pushes.empty()) {
            break;
        }
        Vector3 deepest;
        for (const auto& [proxy, push] : pushes) {
            if (push.SqrMagnitude() > deepest.SqrMagnitude()) {
                deepest = push;
            }
        }
        center += deepest;
    }
    m_probe.setCollisionShape(nullptr);
    return center;
}

}  // namespace engine::physics_detail
