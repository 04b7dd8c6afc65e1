#pragma once

namespace engine {

// Spaces frames to a target rate: given when a frame's work ended, says how long to wait
// before the next one starts. Late frames do not pile up a debt: the schedule restarts from
// now when it has fallen more than a frame behind.
class FramePacer {
public:
    // Seconds to wait now (0 when there is no target or the frame is late). `fps` <= 0 means
    // no target.
    double WaitBeforeNextFrame(double now, int fps);

private:
    double m_next = -1.0;
};

}  // namespace engine
