/*
 * Keeps a snapshot of the right-handed placement and derives the left-handed one from it. Awake
 * has to run first, since it fills the snapshot; Update then watches the settings' revision and
 * calls Apply when the hand has changed. Apply computes from the snapshot and not from the current
 * rectangles, so repeated switching neither drifts nor mirrors twice.
 */
#include "game/level/HandedLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/level/PlaySettings.h"

namespace range {

namespace {

engine::RectTransform* RectOf(const engine::Ref<engine::GameObject>& control) {
    engine::GameObject* go = control.Get();
    return go ? go->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

void HandedLayout::Awake() {
    m_right.clear();
    // An empty control still gets an entry, which keeps m_right[i] in step with controls[i].
    for (const auto& control : controls) {
        const engine::RectTransform* rect = RectOf(control);
        m_right.push_back(rect ? Placement{rect->AnchorMin(), rect->AnchorMax(), rect->Pivot(),
                                           rect->AnchoredPosition()}
                               : Placement{});
    }
    m_rightCaption = caption ? caption->GetText() : std::string();
    m_revision = PlaySettings::Revision();
    Apply(PlaySettings::LeftHanded());
}

void HandedLayout::Update() {
    // A new revision alone does not prove that the hand changed, so the choice is compared as well
    // before anything is laid out again.
    if (m_revision == PlaySettings::Revision()) {
        return;
    }
    m_revision = PlaySettings::Revision();
    const bool left = PlaySettings::LeftHanded();
    if (left != m_left) {
        Apply(left);
    }
}

void HandedLayout::Apply(bool left) {
    m_left = left;
    if (caption && !leftHandedCaption.empty()) {
        caption->SetText(left ? leftHandedCaption : m_rightCaption);
    }
    // The second bound covers controls added after Awake: they have no snapshot and stay where
    // they are.
    for (size_t i = 0; i < controls.size() && i < m_right.size(); ++i) {
        engine::RectTransform* rect = RectOf(controls[i]);
        if (!rect) {
            continue;
        }
        const Placement& p = m_right[i];
        if (!left) {
            rect->SetAnchorMin(p.anchorMin);
            rect->SetAnchorMax(p.anchorMax);
            rect->SetPivot(p.pivot);
            rect->SetAnchoredPosition(p.position);
            continue;
        }
        // Mirrored about the screen's vertical centre line: the anchors and pivot swap sides,
        // and the offset from the anchor points the other way.
        rect->SetAnchorMin({1.0f - p.anchorMax.x, p.anchorMin.y});
        // Anchors from 0.8 to 1.0 become 0.0 to 0.2: the new maximum comes from the old minimum,
        // which keeps the two in order.
        rect->SetAnchorMax({1.0f - p.anchorMin.x, p.anchorMax.y});
        rect->SetPivot({1.0f - p.pivot.x, p.pivot.y});
        rect->SetAnchoredPosition({-p.position.x, p.position.y});
    }
}

void HandedLayout::Register(engine::TypeRegistry& registry) {
    registry.Component<HandedLayout>("HandedLayout")
        .Field("controls", &HandedLayout::controls)
        .Field("caption", &HandedLayout::caption)
        .Field("leftHandedCaption", &HandedLayout::leftHandedCaption);
}

}  // namespace range
