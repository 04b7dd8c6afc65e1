#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace engine {

// How a surface is shaded beyond its colour: the GL backend adds brushed highlights to steel,
// grain to wood, a see-through sheen to glass and grain-of-sand variation to ground.
enum class MaterialLook : uint8_t { Plain, Steel, Wood, Glass, Ground };

// Surface look shared by renderers: a colour and how it is lit.
class Material final : public Asset {
public:
    Color color = Color::White();
    // Alpha below 1 blends with what is behind.
    bool transparent = false;
    // Added light, for glowing surfaces.
    Color emission = Color::Black();
    // 0 matte, 1 mirror-like highlights.
    float smoothness = 0.3f;
    MaterialLook look = MaterialLook::Plain;
    // Multiplied with the colour; null for none.
    std::shared_ptr<Texture> texture;
    // Surface detail (grain, streaks, sand): a repeating picture laid on each side of the
    // object in metres of its own axes, one repeat per `detailSize` metres, and multiplied with
    // the colour twice over, so mid-grey leaves the colour as it is. Null for none.
    std::shared_ptr<Texture> detail;
    float detailSize = 1.0f;

    // A copy that can be changed without touching the original.
    std::shared_ptr<Material> Copy() const;
};

}  // namespace engine
