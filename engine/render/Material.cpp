/*
 * Copies a material without its path; the textures stay shared.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::Copy() const {
    auto copy = std::make_shared<Material>(*this);
    copy->SetPath({});
    return copy;
}

}  // namespace engine
