#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Shows a counted target falling on its back. A hit lays a steel plate down by turning it (a
// wooden plate by turning the hinge it stands on) a quarter about its own x axis, its origin
// being its base; done in one step, the player sees it flip flat where it stood. This component
// lets what is seen of the turned object, its children (face, body, bullet marks), start where
// they stood and swing down about that base, gathering speed, until they lie where the turn put
// them. The turned object itself, and so its collider, lies down at once. A mover, which a hit
// only stops, is turned the same way by this component from the frame after the hit, and falls
// likewise.
//
// The children are swung within the turned object's space, so that object is expected to have
// no uneven scale (the targets' scaled meshes are its children). What sits on the turned object
// itself is not swung.
class TargetFall final : public engine::Component {
public:
    // The turn that lays a stopped target down, in degrees about its own x axis: the one a hit
    // gives a steel plate, so its top goes away from a shooter that it faces.
    static constexpr float kFallDegrees = -90.0f;
    // Seconds from the start of the fall until the target lies still.
    static constexpr float kFallSeconds = 0.4f;
    // Share of the fall's final speed that the hit gives at once; the rest is gathered on the
    // way down.
    static constexpr float kKick = 0.25f;

    // `turned` has just been turned by `degrees` about its own x axis: what is seen of it falls
    // there from where it stood, starting now.
    static TargetFall& AfterTurn(engine::Transform& turned, float degrees);
    // `target` stopped where it was hit and still stands: from the next frame on it is turned by
    // kFallDegrees and falls the same way.
    static TargetFall& Topple(engine::Transform& target);

    // How far down a fall is after `seconds`: 0 standing, 1 lying.
    static float Progress(float seconds);
    // Until what is seen of the target lies where its turn put it (or while the turn waits).
    bool Falling() const { return m_turnPending || m_falling; }

    void Update() override;
    // A target switched off mid-fall lies where its turn put it.
    void OnDisable() override;

    static void Register(engine::TypeRegistry& registry);

private:
    // A child of the turned object and where it sits when the fall is over.
    struct Part {
        engine::Ref<engine::Transform> transform;
        engine::Vector3 position;
        engine::Quaternion rotation;
    };

    static TargetFall& On(engine::Transform& turned);
    // Whatever turns the object by itself lets go of it: a fallen target lies still.
    void StopSpinners();
    // Turns a target that still stands and lets it fall.
    void LieDown();
    void BeginFall();
    void Pose(float progress);
    void Finish();

    float m_degrees = kFallDegrees;
    bool m_turnPending = false;
    bool m_falling = false;
    float m_seconds = 0.0f;
    std::vector<Part> m_parts;
};

}  // namespace range
