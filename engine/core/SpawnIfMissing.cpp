/*
 * On Awake, looks up the named component type and, when the world holds no component of it,
 * instantiates the template. An unknown type name or a missing template is logged and nothing is
 * spawned.
 */
#include "engine/core/SpawnIfMissing.h"

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void SpawnIfMissing::Awake() {
    const ComponentType* type = TypeRegistry::Get().FindComponent(unlessFound);
    if (!type) {
        Log::Error(Format("SpawnIfMissing on '{0}': no component type '{1}'", Name(), unlessFound),
                   this);
        return;
    }
    if (!prefab || !prefab->Root()) {
        Log::Error(Format("SpawnIfMissing on '{0}': no template to spawn", Name()), this);
        return;
    }
    if (Runtime::Current().GetWorld().FindFirst(*type)) {
        return;
    }
    GameObject* copy = Instantiate(*prefab);
    // The copy takes the template root's own name, whatever Instantiate called it.
    copy->SetName(prefab->Root()->Name());
}

void SpawnIfMissing::Register(TypeRegistry& registry) {
    registry.Component<SpawnIfMissing>("SpawnIfMissing")
        .Field("prefab", &SpawnIfMissing::prefab)
        .Field("unlessFound", &SpawnIfMissing::unlessFound);
}

}  // namespace engine
