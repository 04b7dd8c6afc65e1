#pragma once

#include "HeadlessRunner.h"

namespace range {

// Whether a window can be opened here (a display, or a video driver named in SDL_VIDEODRIVER).
bool DisplayAvailable();

// Plays the game in a window on the real clock until it quits. Returns the exit code; 3 when
// no window could be opened (the reason is printed).
int RunWindowed(const LaunchOptions& options);

// Renders a run on the simulated clock into a hidden window of `options.width` ×
// `options.height` (offscreen when there is no display): `options.screenshotFrames` frames of
// the start scene, of a replay (its length unless frames are given) or of the autoplay
// player's play (until it is done unless frames are given). Writes the last frame to
// `options.screenshot` as a PNG, or with `options.screenshotEvery` every so many frames into
// that folder.
int RunScreenshot(const LaunchOptions& options);

}  // namespace range
