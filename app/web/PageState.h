#pragma once

#include <string>

namespace engine {
class Runtime;
}

namespace range {

// What the page (and a test driving it) may read of the game, as one JSON object:
//   {"scene": "Level", "level": 1, "frame": 812, "focused": true,
//    "progress": {"levelReached": 2, "levelsOpen": [1, 2]},
//    "screen": {"width": 2340, "height": 1080},
//    "controls": [{"path": "Canvas/HUD/Fire", "x": 2100, "y": 800, "width": 180,
//                  "height": 180, "reachable": true}, ...],
//    "targets": [{"x": 1170, "y": 520, "z": 12.5, "radius": 14, "visible": true}, ...],
//    "camera": {"x": 0, "y": 1.6, "z": -3, "yaw": 0, "pitch": 0},
//    "ad": "none" | "interstitial" | "rewarded",
//    "render": {"samples": 4, "shadows": true, "renderScale": 1, "drawCalls": 41}}
// Controls are the shown, interactable buttons and the on-screen controls that take presses
// (rectangles in drawable pixels from the top-left; `reachable` when a press at the centre
// reaches the control, else `problem` says what is over it); targets are the standing ones, their
// aim points in drawable pixels from the top-left with the distance in metres, and the radius in
// pixels. `render` is how the last frame was drawn: the multisampling WebGL granted the 3D view,
// whether the sun cast shadows, the render scale and the draw calls. Reading it changes nothing.
std::string PageStateJson(engine::Runtime& runtime);

}  // namespace range
