/*
 * Binds the component's two flags to text names in the type registry; no counting happens here.
 */
#include "game/level/Coll_target.h"

#include "engine/core/TypeRegistry.h"

namespace range {

void Coll_target::Register(engine::TypeRegistry& registry) {
    registry.Component<Coll_target>("Coll_target")
        .Field("isanim", &Coll_target::isanim)
        .Field("iscoll", &Coll_target::iscoll);
}

}  // namespace range
