#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace range {

// Lays the on-screen controls out for the hand the player chose in the play settings: as
// placed in the scene (right-handed: fire and aim on the right) or mirrored left to right
// (left-handed: fire and aim on the left, the weapon switch on the right). Each control keeps
// its size and its distance from the screen's edges, so a layout that keeps clear of the
// screen's bottom strip does so in both hands. Follows a change of the setting at once.
class HandedLayout final : public engine::Component {
public:
    // Objects with a RectTransform that change sides; their children go with them.
    std::vector<engine::Ref<engine::GameObject>> controls;
    // A text that names the sides ("Left stick: run"), and what it reads left-handed; its
    // own text is the right-handed one. Both may be empty.
    engine::Ref<engine::Text> caption;
    std::string leftHandedCaption;

    void Awake() override;
    void Update() override;

    // Whether the controls are laid out for the left hand now.
    bool IsLeftHanded() const { return m_left; }

    static void Register(engine::TypeRegistry& registry);

private:
    struct Placement {
        engine::Vector2 anchorMin, anchorMax, pivot, position;
    };
    void Apply(bool left);

    std::vector<Placement> m_right;
    std::string m_rightCaption;
    bool m_left = false;
    int m_revision = -1;
};

}  // namespace range
