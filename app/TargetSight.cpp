#include "TargetSight.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace range {

using engine::GameObject;
using engine::Vector3;

bool TargetAimPoint(GameObject& target, Vector3& point, float& radius) {
    // The middle of what can be seen of it: its meshes' bounds in the world.
    bool any = false;
    engine::Bounds all;
    for (engine::MeshRenderer* r : target.GetComponentsInChildren<engine::MeshRenderer>()) {
        const engine::MeshFilter* filter = r->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->mesh || !r->Enabled()) {
            continue;
        }
        const engine::Bounds local = filter->mesh->ComputeBounds();
        const engine::Matrix4x4& m = r->GetTransform().LocalToWorldMatrix();
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner =
                local.center + Vector3(i & 1 ? local.extents.x : -local.extents.x,
                                       i & 2 ? local.extents.y : -local.extents.y,
                                       i & 4 ? local.extents.z : -local.extents.z);
            const Vector3 w = m.MultiplyPoint3x4(corner);
            if (!any) {
                all = engine::Bounds(w, Vector3::Zero());
                any = true;
            } else {
                all.Encapsulate(w);
            }
        }
    }
    if (!any) {
        point = target.GetTransform().Position();
        radius = 0.1f;
        return true;
    }
    point = all.center;
    // The middle of its three half-sizes: a plate's face, not its edge; a bottle's girth.
    float e[3] = {all.extents.x, all.extents.y, all.extents.z};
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
    if (!engine::Physics::Raycast(from, to.Normalized(), hit, to.Magnitude() + 1.0f)) {
        return true;
    }
    const engine::Collider* c = hit.collider.Get();
    return c && c->GetTransform().IsChildOf(target.GetTransform());
}

}  // namespace range
