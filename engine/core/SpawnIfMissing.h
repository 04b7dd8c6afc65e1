#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

namespace engine {

class TypeRegistry;

// Puts an instance of `prefab` in the world unless a component of the type named `unlessFound`
// is already there: for rigs that live across scenes and that whichever scene comes first must
// bring, without a second copy when a later scene brings one too.
class SpawnIfMissing final : public Component {
public:
    std::shared_ptr<Prefab> prefab;
    std::string unlessFound;

    void Awake() override;

    static void Register(TypeRegistry& registry);
};

}  // namespace engine
