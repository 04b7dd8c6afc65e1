#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace range {

// Where colour alone tells things apart (a bottle's colour, a locked level, the health bar),
// this adds a shape or pattern while the player has chosen colour cues, and takes it away
// again when they are turned off, from the next frame on.
class ColourCue final : public engine::Component {
public:
    // Laid over the object's own mesh (multiplied with its material's colour, so dark marks
    // show on any colour) while cues are on; none leaves the mesh alone.
    std::shared_ptr<engine::Texture> pattern;
    // Shown only while cues are on (symbols, stripes, notches).
    std::vector<engine::Ref<engine::GameObject>> cues;

    void Start() override;
    void Update() override;

    // Whether the cue is shown now.
    bool Shown() const { return m_shown; }

    static void Register(engine::TypeRegistry& registry);

private:
    void Show(bool on);

    bool m_shown = false;
    // The material's own picture, put back when the cue goes.
    std::shared_ptr<engine::Texture> m_plain;
};

}  // namespace range
