/*
 * Gathers callables under a mutex and runs them in batches on whichever thread calls Drain.
 */
#include "engine/core/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_work.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        // Running the batch outside the lock lets work call Post without deadlock.
        batch.swap(m_work);
    }
    for (auto& work : batch) {
        work();
    }
}

bool MainThreadQueue::Empty() const {
    std::lock_guard lock(m_mutex);
    return m_work.empty();
}

}  // namespace engine
