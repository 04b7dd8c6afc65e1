/*
 * Shows a rating by giving the child images a filled or an empty sprite and switching the whole
 * object on or off.
 */
#include "game/level/StarRow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace range {

void StarRow::Show(int32_t stars) {
    GetGameObject().SetActive(true);
    int32_t index = 0;
    for (engine::Transform* child : GetTransform().Children()) {
        if (auto* image = child->GetGameObject().GetComponent<engine::Image>()) {
            image->SetSprite(index < stars ? filled : empty);
        }
        // Children without an image count too: with three children, Show(2) fills positions 0 and
        // 1, whether or not each has a picture.
        ++index;
    }
    m_shown = stars;
}

void StarRow::Hide() {
    GetGameObject().SetActive(false);
    m_shown = -1;
}

void StarRow::Register(engine::TypeRegistry& registry) {
    registry.Component<StarRow>("StarRow")
        .Field("filled", &StarRow::filled)
        .Field("empty", &StarRow::empty);
}

}  // namespace range
