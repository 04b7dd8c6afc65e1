#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Light.h"
#include "engine/render/Texture.h"

namespace engine {

// The scene's sky, ambient light and fog; the first active one is used. A scene without one
// gets these defaults: a clear daylight sky.
class RenderSettings final : public Component {
public:
    Color skyTop{0.16f, 0.36f, 0.72f, 1.0f};       // deep blue overhead
    Color skyHorizon{0.78f, 0.87f, 0.95f, 1.0f};   // pale at the horizon
    Color groundColor{0.45f, 0.40f, 0.33f, 1.0f};  // below the horizon and bounce light
    float ambientIntensity = 0.8f;
    bool fog = true;
    Color fogColor{0.80f, 0.87f, 0.93f, 1.0f};
    float fogDensity = 0.006f;  // exponential-squared fog, per metre
    // The sun: its direction and colour light the scene, cast the shadows and place the sun's
    // disc in the sky. Empty: the first directional light.
    Ref<Light> sun;
    // Clouds: a repeating picture whose alpha is the cover, on a plane high above, tinted
    // `cloudColor`; `cloudScale` repeats per unit of the plane, drifting by `cloudDrift` a
    // second. Null: a clear sky.
    std::shared_ptr<Texture> clouds;
    Color cloudColor{1.0f, 1.0f, 1.0f, 1.0f};
    float cloudScale = 0.35f;
    Vector2 cloudDrift{0.004f, 0.001f};

    // The settings in force: the first active component, or the defaults.
    static const RenderSettings& Active();
};

}  // namespace engine
