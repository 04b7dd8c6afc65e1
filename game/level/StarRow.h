#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace range {

// A row of star pictures, one per child image: a level's rating as filled stars, the rest as
// empty ones. Filled and empty differ in shape as well as in colour, so the rating reads
// without colour.
class StarRow final : public engine::Component {
public:
    std::shared_ptr<engine::Texture> filled;
    std::shared_ptr<engine::Texture> empty;

    // Shows the row with the first `stars` children filled.
    void Show(int32_t stars);
    void Hide();
    // Filled children of the row as last shown; -1 while hidden.
    int32_t Shown() const { return m_shown; }

    static void Register(engine::TypeRegistry& registry);

private:
    int32_t m_shown = -1;
};

}  // namespace range
