#pragma once

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"

namespace engine {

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

    // A copy that can be changed without touching the original.
    std::shared_ptr<Material> Copy() const;
};

}  // namespace engine
