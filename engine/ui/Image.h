#pragma once

#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEnums.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class TypeRegistry;

// A picture (or a plain colour) in a rectangle. Filled images show `fillAmount` (0 to 1) of
// the picture: from the left or right (Horizontal, fillOrigin 0/1), from the bottom or top
// (Vertical, 0/1), or swept around a corner (Radial90: 0 lower-left, 1 upper-left,
// 2 upper-right, 3 lower-right), an edge (Radial180: 0 bottom, 1 left, 2 top, 3 right) or the
// centre (Radial360: starting at 0 bottom, 1 right, 2 top, 3 left).
class Image final : public Graphic {
public:
    // Null draws the colour alone.
    std::shared_ptr<Texture> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int32_t fillOrigin = 0;
    bool fillClockwise = true;
    // Keep the picture's proportions inside the rectangle (Simple and Filled).
    bool preserveAspect = false;

    float FillAmount() const { return m_fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    const std::shared_ptr<Texture>& GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<Texture> picture) { sprite = std::move(picture); }

    // The triangles to draw, in the rectangle's units.
    void BuildMesh(UiMesh& out) const;

    static void Register(TypeRegistry& registry);

private:
    float m_fillAmount = 1.0f;
};

}  // namespace engine
