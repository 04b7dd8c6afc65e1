/*
 * Answers where to aim at a target, whether the main camera sees it, and whether a shot would meet
 * it or miss every target. World bounds of the shown meshes give the aim point and size, and
 * raycasts tell what lies in the way; a hit collider is matched to a target through the transform
 * hierarchy. LineOfFireClear uses both, first a sphere about each marked target and then rays
 * spread over the cone. Nothing is kept between calls, and the questions asked of the camera are
 * answered false when there is no main camera.
 */
#include "TargetSight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/math/Geometry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/Coll_target.h"

namespace range {

using engine::GameObject;
using engine::Vector3;

namespace {

// The world bounds of the target's shown meshes; false when it shows none.
bool MeshBounds(GameObject& target, engine::Bounds& all) {
    bool any = false;
    for (engine::MeshRenderer* r : target.GetComponentsInChildren<engine::MeshRenderer>()) {
        const engine::MeshFilter* filter = r->GetComponent<engine::MeshFilter>();
        // Hidden renderers and those without a mesh add nothing; if none is left, `all` stays as
        // the caller passed it.
        if (!filter || !filter->mesh || !r->Enabled()) {
            continue;
        }
        const engine::Bounds local = filter->mesh->ComputeBounds();
        const engine::Matrix4x4& m = r->GetTransform().LocalToWorldMatrix();
        // The bits of i choose the signs: i = 5 (binary 101) gives +x, -y, +z. All eight corners
        // are transformed because a rotated box can reach furthest at any of them.
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner =
                local.center + Vector3(i & 1 ? local.extents.x : -local.extents.x,
                                       i & 2 ? local.extents.y : -local.extents.y,
                                       i & 4 ? local.extents.z : -local.extents.z);
            const Vector3 w = m.MultiplyPoint3x4(corner);
            // The box starts at the first corner itself; one begun at the origin would stretch
            // from there to the target.
            if (!any) {
                all = engine::Bounds(w, Vector3::Zero());
                any = true;
            } else {
                all.Encapsulate(w);
            }
        }
    }
    return any;
}

bool TargetTag(const GameObject& go) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "Target2" passes, "MyTarget" does not.
    return go.Tag().rfind("Target", 0) == 0;
}

// Rays of the cone: its axis and two rings about it.
constexpr int kRingRays = 12;
// Fractions of the cone's angle: for a cone of 4 degrees the rings lie at 2 and 4 degrees, and
// with the axis that makes 1 + 2 * 12 = 25 rays.
constexpr float kRings[] = {0.5f, 1.0f};

}  // namespace

bool TargetAimPoint(GameObject& target, Vector3& point, float& radius) {
    // The middle of what can be seen of it: its meshes' bounds in the world.
    engine::Bounds all;
    // With no mesh shown, the object's own position and a small fixed radius stand in.
    if (!MeshBounds(target, all)) {
        point = target.GetTransform().Position();
        radius = 0.1f;
        return true;
    }
    point = all.center;
    // The middle of its three half-sizes: a plate's face, not its edge; a bottle's girth.
    float e[3] = {all.extents.x, all.extents.y, all.extents.z};
    // Sorted, a plate of half-sizes 0.3, 0.3, 0.02 gives a middle value of 0.3, and a bottle of
    // 0.04, 0.15, 0.04 gives 0.04.
    std::sort(e, e + 3);
    radius = std::max(0.02f, e[1]);
    return true;
}

bool TargetVisible(GameObject& target, Vector3 point) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return false;
    }
    const Vector3 from = camera->GetTransform().Position();
    const Vector3 to = point - from;
    engine::RaycastHit hit;
    // The ray runs one unit past the point, so a collider lying a little behind it is still found.
    // Meeting nothing at all means nothing is in the way, which counts as visible.
    if (!engine::Physics::Raycast(from, to.Normalized(), hit, to.Magnitude() + 1.0f)) {
        return true;
    }
    const engine::Collider* c = hit.collider.Get();
    return c && c->GetTransform().IsChildOf(target.GetTransform());
}

bool TargetWhollyVisible(GameObject& target, Vector3 point, float radius) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return false;
    }
    // Offsets follow the camera's axes, so the points spread across the view however the target is
    // turned: a radius of 0.3 puts them 0.15 from the middle.
    const Vector3 right = camera->GetTransform().Right() * (radius * 0.5f);
    const Vector3 up = camera->GetTransform().Up() * (radius * 0.5f);
    for (const Vector3 offset : {Vector3::Zero(), right, -right, up, -up}) {
        if (!TargetVisible(target, point + offset)) {
            return false;
        }
    }
    return true;
}

bool LineOfFireMeets(GameObject& target) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return false;
    }
    engine::RaycastHit hit;
    // No length is given here, and unlike in TargetVisible a ray that meets nothing is a miss.
    if (!engine::Physics::Raycast(camera->GetTransform().Position(),
                                  camera->GetTransform().Forward(), hit)) {
        return false;
    }
    const engine::Collider* c = hit.collider.Get();
    return c && c->GetTransform().IsChildOf(target.GetTransform());
}

bool PartOfTarget(const engine::Collider& collider) {
    // Climbs from the collider's own object to the root, because the marker or tag may sit on a
    // parent of the part that was hit.
    for (const engine::Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
        const GameObject& go = t->GetGameObject();
        if (TargetTag(go) || go.GetComponent<Coll_target>()) {
            return true;
        }
    }
    return false;
}

bool LineOfFireClear(Vector3 from, Vector3 direction, float coneDegrees) {
    const Vector3 axis = direction.Normalized();
    // Every target, counted or not, by the sphere about its meshes: a bottle thinner than the
    // gaps between the rays below is still seen.
    for (Coll_target* marker : engine::FindObjectsOfType<Coll_target>()) {
        GameObject& go = marker->GetGameObject();
        engine::Bounds bounds;
        // A marked target that shows no mesh still gets a box about its position, so it is not
        // skipped.
        if (!MeshBounds(go, bounds)) {
            bounds = engine::Bounds(go.GetTransform().Position(), Vector3::One() * 0.5f);
        }
        // Cover is not considered in this test: a target behind a wall still makes the line not
        // clear.
        const Vector3 to = bounds.center - from;
        const float distance = to.Magnitude();
        const float reach = bounds.extents.Magnitude();
        // The start lies inside or on the sphere, so every direction may hit; leaving here also
        // keeps the argument of asin below 1.
        if (distance <= reach) {
            return false;
        }
        // The angle the sphere takes up as seen from the start: radius 1 at distance 10 gives
        // about 5.7 degrees, so with a cone of 3 the axis must pass at least about 8.7 degrees
        // from its centre.
        const float halfAngle = std::asin(reach / distance) * engine::Mathf::kRad2Deg;
        if (Vector3::Angle(axis, to) < coneDegrees + halfAngle) {
            return false;
        }
    }
    // Whatever else is part of a target (a tagged collider without a marker, a collider larger
    // than its mesh): the first thing each ray of the cone meets.
    Vector3 side = Vector3::Cross(Vector3::Up(), axis);
    // A shot straight up or down is parallel to Up and the cross product vanishes; any sideways
    // vector will do then.
    if (side.Magnitude() < 1e-4f) {
        side = Vector3::Right();
    }
    side = side.Normalized();
    const Vector3 up = Vector3::Cross(axis, side).Normalized();
    const auto blocked = [&](Vector3 ray) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(from, ray, hit)) {
            return false;
        }
        const engine::Collider* c = hit.collider.Get();
        return c && PartOfTarget(*c);
    };
    if (blocked(axis)) {
        return false;
    }
    for (const float ring : kRings) {
        const float tilt = ring * coneDegrees * engine::Mathf::kDeg2Rad;
        for (int i = 0; i < kRingRays; ++i) {
            // Twelve rays per ring stand 30 degrees apart.
            const float turn = static_cast<float>(i) * 2.0f * engine::Mathf::kPi / kRingRays;
            const Vector3 across = side * std::cos(turn) + up * std::sin(turn);
            // The axis and `across` are perpendicular unit vectors, so this mix has unit length
            // and leans from the axis by exactly `tilt`.
            if (blocked(axis * std::cos(tilt) + across * std::sin(tilt))) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace range
