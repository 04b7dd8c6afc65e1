/*
 * Drives coroutines through a reference-counted control block that outlives the coroutine frame.
 * An awaiter parks its routine either in one of the wait lists, through Wait, or among the waiters
 * of another routine, through AddWaiter. The Resume functions take the parked routines out and
 * hand them to Run, which resumes the coroutine and passes it to End once it has finished or been
 * stopped. End destroys the frame, unlinks the block from its owner and releases the waiters,
 * while lists and handles may still hold the finished block.
 */
#include "engine/core/RoutineScheduler.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// Frees only the control block; the coroutine frame is destroyed in End. The owner's list and
// AddWaiter count on the same `refs` by hand, so the block goes when the last RoutinePtr drops
// after those references are given back.
void RoutinePtr::Release() {
    if (m_c && --m_c->refs == 0) {
        delete m_c;
    }
    m_c = nullptr;
}

// Rethrows to learn the exception's type. Returning normally sends the coroutine to its final
// suspend, so Run sees it as done and its waiters resume just as after a normal end.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(Format("A routine failed: {0}", e.what()), control ? control->owner : nullptr);
    } catch (...) {
        Log::Error("A routine failed with an unknown exception",
                   control ? control->owner : nullptr);
    }
}

namespace detail {

void SchedulerAwaiter::await_suspend(std::coroutine_handle<>) const {
    self->scheduler->Wait(self, kind, amount, condition);
}

// Returning false resumes the awaiting routine at once, without a trip through any wait list.
bool HandleAwaiter::await_suspend(std::coroutine_handle<>) {
    if (!target.IsRunning()) {
        return false;
    }
    self->scheduler->AddWaiter(target.Control(), self);
    return true;
}

// The child runs to its first wait inside this call, while the parent still counts as running. A
// child that ends in that stretch lets the parent carry on immediately; otherwise the parent sits
// only in the child's waiters until End releases it.
bool ChildAwaiter::await_suspend(std::coroutine_handle<>) {
    RoutineHandle h = self->scheduler->Start(std::move(child), self->owner);
    if (!h.IsRunning()) {
        return false;
    }
    self->scheduler->AddWaiter(h.Control(), self);
    return true;
}

}  // namespace detail

RoutineScheduler::RoutineScheduler(const TimeState& time) : m_time(time) {}

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

void RoutineScheduler::LinkToOwner(RoutineControl* c) {
    RoutineControl*& head = c->owner ? c->owner->m_routines : m_unowned;
    c->prevInOwner = nullptr;
    c->nextInOwner = head;
    if (head) {
        head->prevInOwner = c;
    }
    head = c;
    c->linked = true;
    ++c->refs;  // the owner's list holds one reference
}

void RoutineScheduler::UnlinkFromOwner(RoutineControl* c) {
    if (!c->linked) {
        return;
    }
    RoutineControl*& head = c->owner ? c->owner->m_routines : m_unowned;
    if (c->prevInOwner) {
        c->prevInOwner->nextInOwner = c->nextInOwner;
    } else {
        head = c->nextInOwner;
    }
    if (c->nextInOwner) {
        c->nextInOwner->prevInOwner = c->prevInOwner;
    }
    c->prevInOwner = c->nextInOwner = nullptr;
    c->linked = false;
    // Callers hold their own reference, so this never frees `c` under them.
    --c->refs;
}

// The routine may end before Start returns, in which case End has already dropped the owner's
// reference and `keep` alone holds the block. The caller then gets a handle that is not empty but
// reports IsRunning() as false.
RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    auto handle = routine.Release();
    if (!handle) {
        return {};
    }
    auto* c = new RoutineControl();
    c->handle = handle;
    c->scheduler = this;
    c->owner = owner;
    // Must be set before the first resume: await_transform copies this pointer into each awaiter,
    // which uses it to reach the scheduler.
    handle.promise().control = c;
    RoutinePtr keep(c);
    LinkToOwner(c);
    ++m_live;
    Run(c);
    return RoutineHandle(keep);
}

void RoutineScheduler::Run(RoutineControl* c) {
    RoutinePtr keep(c);
    c->running = true;
    c->wait = WaitKind::None;
    c->handle.resume();
    c->running = false;
    if (c->handle.done()) {
        End(c, true);
    } else if (c->stopped) {
        // Stopped during its own run, so Stop or StopAll could only mark it; now that it is
        // suspended the frame can be destroyed.
        End(c, false);
    }
}

// Waiters of a routine that ran to its end resume inside this call; those of a stopped one are
// queued for the next pass over the frame waits, so stopping runs none of their code on the spot.
void RoutineScheduler::End(RoutineControl* c, bool resumeWaitersNow) {
    if (c->finished) {
        return;
    }
    RoutinePtr keep(c);
    // Set before the frame is destroyed, so a destructor of the routine's locals that stops this
    // same routine returns early instead of destroying the frame twice.
    c->finished = true;
    if (c->handle) {
        c->handle.destroy();
        c->handle = nullptr;
    }
    UnlinkFromOwner(c);
    --m_live;
    std::vector<RoutineControl*> waiters;
    waiters.swap(c->waiters);
    for (RoutineControl* w : waiters) {
        RoutinePtr wkeep(w);
        --w->refs;  // the reference AddWaiter took
        if (w->finished || w->stopped) {
            continue;
        }
        if (resumeWaitersNow) {
            Run(w);
        } else {
            w->wait = WaitKind::AfterRoutine;
            m_frameWaits.push_back(RoutinePtr(w));
        }
    }
}

void RoutineScheduler::Stop(RoutineControl* c) {
    if (!c || c->finished || c->stopped) {
        return;
    }
    c->stopped = true;
    // A routine cannot be torn down while it runs; Run ends it when it next suspends.
    if (!c->running) {
        End(c, false);
    }
}

void RoutineScheduler::StopAll(Component* owner) {
    while (RoutineControl* c = owner->m_routines) {
        if (c->running) {
            // Mark it and move past it; Run ends it when it suspends.
            c->stopped = true;
            // Unlinked here because the loop takes the head each time and would otherwise find
            // this routine forever. The later End sees `linked` false and leaves the list alone.
            UnlinkFromOwner(c);
            continue;
        }
        Stop(c);
    }
}

void RoutineScheduler::StopEverything() {
    auto drain = [this](std::vector<RoutinePtr>& list) {
        // Works on a swapped-out list because stopping a routine can push its waiters onto
        // m_frameWaits during the loop.
        std::vector<RoutinePtr> items;
        items.swap(list);
        for (RoutinePtr& p : items) {
            Stop(p.Get());
        }
    };
    drain(m_frameWaits);
    drain(m_endOfFrameWaits);
    drain(m_fixedWaits);
    while (RoutineControl* c = m_unowned) {
        c->stopped = true;
        if (c->running) {
            UnlinkFromOwner(c);
        } else {
            End(c, false);
        }
    }
}

void RoutineScheduler::Wait(RoutineControl* c, WaitKind kind, double amount,
                            const std::function<bool()>* condition) {
    c->wait = kind;
    c->waitFrame = m_time.frameCount;
    // Borrowed from the awaited object in the suspended frame, so it is valid only until that
    // frame resumes or is destroyed. ResumeList skips finished and stopped routines before Ready
    // reads it.
    c->condition = condition;
    switch (kind) {
        case WaitKind::Seconds:
            // A wait of 0.5 taken at game time 2.0 gives 2.5, and the routine resumes in the first
            // later frame whose game time has reached that.
            c->resumeAt = m_time.gameTime + amount;
            m_frameWaits.push_back(RoutinePtr(c));
            break;
        case WaitKind::RealSeconds:
            c->resumeAt = m_time.realtimeSinceStartup + amount;
            m_frameWaits.push_back(RoutinePtr(c));
            break;
        case WaitKind::EndOfFrame:
            m_endOfFrameWaits.push_back(RoutinePtr(c));
            break;
        case WaitKind::FixedUpdate:
            m_fixedWaits.push_back(RoutinePtr(c));
            break;
        default:
            m_frameWaits.push_back(RoutinePtr(c));
            break;
    }
}

void RoutineScheduler::AddWaiter(RoutineControl* target, RoutineControl* waiter) {
    waiter->wait = WaitKind::Routine;
    // Counted by hand since `waiters` holds raw pointers; End gives the reference back.
    ++waiter->refs;
    target->waiters.push_back(waiter);
}

// The frame test comes first, so a condition isn't called in the frame its wait began, and a wait
// of 0 seconds still takes one frame.
bool RoutineScheduler::Ready(const RoutineControl& c) const {
    // Waits taken during a frame's steps never end within that same frame.
    const bool laterFrame = m_time.frameCount > c.waitFrame;
    switch (c.wait) {
        case WaitKind::NextFrame:
            return laterFrame;
        case WaitKind::Seconds:
            return laterFrame && m_time.gameTime >= c.resumeAt;
        case WaitKind::RealSeconds:
            return laterFrame && m_time.realtimeSinceStartup >= c.resumeAt;
        case WaitKind::Until:
            return laterFrame && (*c.condition)();
        case WaitKind::While:
            return laterFrame && !(*c.condition)();
        case WaitKind::AfterRoutine:
            return true;
        default:
            return true;
    }
}

// With A not ready and B ready, B runs and waits again: `list` then holds the new B, A is in
// m_kept, and the result is A, B.
void RoutineScheduler::ResumeList(std::vector<RoutinePtr>& list, std::vector<RoutinePtr>& scratch,
                                  bool checkReady) {
    // Waits registered while the list is being worked through belong to a later pass.
    scratch.clear();
    scratch.swap(list);
    m_kept.clear();
    for (RoutinePtr& p : scratch) {
        RoutineControl* c = p.Get();
        // Checked at each entry's turn, since a routine resumed earlier in this pass may have
        // stopped this one.
        if (c->finished || c->stopped) {
            continue;
        }
        if (checkReady && !Ready(*c)) {
            m_kept.push_back(std::move(p));
            continue;
        }
        Run(c);
    }
    scratch.clear();
    if (!m_kept.empty()) {
        // Still-waiting routines keep their place ahead of the newly registered ones.
        for (RoutinePtr& p : list) {
            m_kept.push_back(std::move(p));
        }
        list.swap(m_kept);
        m_kept.clear();
    }
}

void RoutineScheduler::ResumeFrameWaiters() {
    ResumeList(m_frameWaits, m_scratch, true);
}

void RoutineScheduler::ResumeEndOfFrameWaiters() {
    ResumeList(m_endOfFrameWaits, m_scratch, false);
}

void RoutineScheduler::ResumeFixedWaiters() {
    ResumeList(m_fixedWaits, m_scratch, false);
}

}  // namespace engine
