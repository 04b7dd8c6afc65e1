#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/device/KeyCode.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Lets a tester swap between player bodies of one scene (the character-controller player and
// the rigid-body one, say) with a key: the body in use steps aside and the next one takes its
// place and its view.
class PlayerBodySwitch : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> bodies;
    engine::KeyCode key = engine::KeyCode::B;

    void Update() override;
    // The next body in the list takes over from the one in use.
    void SwitchBody();

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace Korvex
