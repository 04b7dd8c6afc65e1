/*
 * Looks up the settings anew on each call, falling back to one shared default object without a
 * runtime.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Objects.h"

namespace engine {

const RenderSettings& RenderSettings::Active() {
    static const RenderSettings defaults;
    if (Runtime::TryCurrent()) {
        if (const RenderSettings* s = FindObjectOfType<RenderSettings>()) {
            return *s;
        }
    }
    return defaults;
}

}  // namespace engine
