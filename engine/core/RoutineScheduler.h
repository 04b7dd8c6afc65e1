#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

struct TimeState;

// Runs routines on the main thread: starts them to their first wait, keeps one list per
// resumption point of the frame, and makes sure a routine never resumes after it was stopped.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine to its first wait. `owner` may be null for routines of the runtime itself.
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineControl* control);
    void StopAll(Component* owner);
    void StopEverything();

    // The three resumption points of the frame.
    void ResumeFrameWaiters();
    void ResumeEndOfFrameWaiters();
    void ResumeFixedWaiters();

    // Routines started and not yet ended.
    size_t LiveCount() const { return m_live; }

    // Called by awaiters.
    void Wait(RoutineControl* control, WaitKind kind, double amount,
              const std::function<bool()>* condition);
    void AddWaiter(RoutineControl* target, RoutineControl* waiter);

private:
    void Run(RoutineControl* control);
    void End(RoutineControl* control, bool resumeWaitersNow);
    bool Ready(const RoutineControl& c) const;
    void ResumeList(std::vector<RoutinePtr>& list, std::vector<RoutinePtr>& scratch,
                    bool checkReady);
    void LinkToOwner(RoutineControl* c);
    void UnlinkFromOwner(RoutineControl* c);

    const TimeState& m_time;
    std::vector<RoutinePtr> m_frameWaits;
    std::vector<RoutinePtr> m_endOfFrameWaits;
    std::vector<RoutinePtr> m_fixedWaits;
    std::vector<RoutinePtr> m_scratch;
    std::vector<RoutinePtr> m_kept;
    // Routines of no owner, kept so StopEverything can reach them.
    RoutineControl* m_unowned = nullptr;
    size_t m_live = 0;
};

}  // namespace engine
