#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace range {

// The percentage shown for a background-load progress p: p / 0.9 (the progress at which only
// activation is pending) clamped to 0..1, as a whole number followed by " %".
std::string LoadingPercent(float progress);

// Waits a frame, loads scene `sceneIndex` in the background with activation held, shows the
// progress on `bar` and `label` every frame, and lets the scene in once it has been read.
// `context` names the component for the log lines.
engine::Routine LoadSceneWithProgress(int32_t sceneIndex, engine::Ref<engine::Image> bar,
                                      engine::Ref<engine::Text> label,
                                      const engine::Object* context);

}  // namespace range
