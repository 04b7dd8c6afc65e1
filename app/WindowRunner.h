#pragma once

#include "HeadlessRunner.h"

namespace range {

// Whether a window can be opened here (a display, or a video driver named in SDL_VIDEODRIVER).
bool DisplayAvailable();

// Plays the game in a window on the real clock until it quits. Returns the exit code; 3 when
// no window could be opened (the reason is printed).
int RunWindowed(const LaunchOptions& options);

// Renders `options.screenshotFrames` frames of the start scene on the simulated clock into a
// window of `options.width` × `options.height` (offscreen when there is no display) and
// writes the last frame to `options.screenshot` as a PNG.
int RunScreenshot(const LaunchOptions& options);

}  // namespace range
