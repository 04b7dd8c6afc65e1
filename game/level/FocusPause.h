#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class TypeRegistry;
}  // namespace engine

namespace range {

// On a desktop, losing the window's focus during a level pauses it as the pause button does,
// and pauses the sounds that were playing until the focus comes back (the pause window stays
// open until the player resumes; the countdown's clock tick waits for that resume).
class FocusPause final : public engine::Component {
public:
    void Update() override;

    static void Register(engine::TypeRegistry& registry);

private:
    bool m_focused = true;
    std::vector<engine::Ref<engine::AudioSource>> m_paused;
};

}  // namespace range
