/*
 * Works out how long to wait so that frames start on a running schedule, which a rate of zero or
 * less resets.
 */
#include "engine/platform/FramePacer.h"

namespace engine {

double FramePacer::WaitBeforeNextFrame(double now, int fps) {
    if (fps <= 0) {
        m_next = -1.0;
        return 0.0;
    }
    const double period = 1.0 / fps;
    if (m_next < 0.0 || now - m_next > period) {
        m_next = now;
    }
    m_next += period;
    const double wait = m_next - now;
    return wait > 0.0 ? wait : 0.0;
}

}  // namespace engine
