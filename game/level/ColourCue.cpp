#include "game/level/ColourCue.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/ColourCues.h"

namespace range {

void ColourCue::Start() {
    if (pattern) {
        if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
            // The renderer's own copy keeps the shared material's name with " (Instance)",
            // which is how a bottle's colour is recognised when it shatters.
            m_plain = renderer->GetMaterial()->texture;
        }
    }
    Show(ColourCues::Enabled());
}

void ColourCue::Update() {
    const bool on = ColourCues::Enabled();
    if (on != m_shown) {
        Show(on);
    }
}

void ColourCue::Show(bool on) {
    m_shown = on;
    if (pattern) {
        if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
            renderer->GetMaterial()->texture = on ? pattern : m_plain;
        }
    }
    for (const engine::Ref<engine::GameObject>& cue : cues) {
        if (cue) {
            cue->SetActive(on);
        }
    }
}

void ColourCue::Register(engine::TypeRegistry& registry) {
    registry.Component<ColourCue>("ColourCue")
        .Field("pattern", &ColourCue::pattern)
        .Field("cues", &ColourCue::cues);
}

}  // namespace range
