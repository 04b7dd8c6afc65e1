#pragma once

#include <cstdint>

namespace engine {

class Transform;

// Hears of changes to one transform that a system mirroring it (physics) must pick up, so that
// system need not read every transform it mirrors each step to find the few that changed.
// Register with Transform::AddObserver; the observer is told on every change, as it happens,
// and keeps its own "already noted" state.
class TransformObserver {
public:
    enum class Change : uint8_t {
        // Its world pose or scale may have changed: it, or a parent, moved, turned, was scaled
        // or was put under another parent.
        Pose,
        // Its object went to another layer.
        Layer,
    };

    virtual void OnTransformChanged(Transform& transform, Change change) = 0;

protected:
    ~TransformObserver() = default;
};

}  // namespace engine
