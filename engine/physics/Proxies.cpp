/*
 * Passes transform notifications to the change queue: a collider reports every change, with layer
 * changes kept apart from moves, and a body reports pose changes only.
 */
#include "engine/physics/Proxies.h"

#include "engine/physics/ChangeQueue.h"

namespace engine::physics_detail {

void ColliderProxy::OnTransformChanged(Transform&, Change change) {
    if (change == Change::Layer) {
        changes->ColliderRelayered(*this);
    } else {
        changes->ColliderMoved(*this);
    }
}

void BodyProxy::OnTransformChanged(Transform&, Change change) {
    if (change == Change::Pose) {
        changes->BodyMoved(*this);
    }
}

}  // namespace engine::physics_detail
