#include "engine/core/Event.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void Event::Invoke() const {
    // Copied: an operation may change the bindings it was called through.
    const std::vector<OperationBinding> current = bindings;
    for (const OperationBinding& b : current) {
        GameObject* go = b.target.Get();
        if (!go || !b.type || !b.operation) {
            continue;
        }
        Component* c = go->GetComponentOfType(*b.type);
        if (!c) {
            Log::Warning(Format("'{0}' has no {1} for the bound operation '{2}'", go->Name(),
                                b.type->Name(), b.operation->name),
                         go);
            continue;
        }
        // Content never binds a mismatch (the loader checks it); code that does is mistaken.
        if (b.argument.Type() != b.operation->parameter) {
            ENGINE_ASSERT(false, "a bound operation's argument does not fit its parameter");
            continue;
        }
        b.operation->call(b.type->OwnerOf(*c), b.argument.Value());
    }
}

}  // namespace engine
