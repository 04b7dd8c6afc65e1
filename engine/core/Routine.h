#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;
class Routine;

// Awaitables a routine may co_await.
struct WaitForSeconds {  // seconds of game time (scaled)
    float seconds = 0.0f;
};
struct WaitForSecondsRealtime {  // seconds of real time, whatever the time scale
    float seconds = 0.0f;
};
struct NextFrame {};           // resumes after the frame steps of the next frame
struct WaitForEndOfFrame {};   // resumes after rendering, this frame
struct WaitForFixedUpdate {};  // resumes after the next physics step
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

enum class WaitKind : uint8_t {
    None,
    NextFrame,
    Seconds,
    RealSeconds,
    Until,
    While,
    EndOfFrame,
    FixedUpdate,
    Routine,       // another routine ending
    AfterRoutine,  // the awaited routine was stopped; resume at the next frame phase
};

// Scheduler-side state of one running routine. Shared by the scheduler's wait lists and the
// handles that name it; single-threaded reference count.
struct RoutineControl {
    uint32_t refs = 0;
    std::coroutine_handle<> handle;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    bool running = false;
    bool stopped = false;
    bool finished = false;
    bool linked = false;  // in the owner's list

    WaitKind wait = WaitKind::None;
    double resumeAt = 0.0;
    int64_t waitFrame = 0;
    const std::function<bool()>* condition = nullptr;

    // Routines waiting for this one to end.
    std::vector<RoutineControl*> waiters;

    // Links in the owner's list of routines.
    RoutineControl* prevInOwner = nullptr;
    RoutineControl* nextInOwner = nullptr;
};

// Intrusive handle to a RoutineControl.
class RoutinePtr {
public:
    RoutinePtr() = default;
    explicit RoutinePtr(RoutineControl* c) : m_c(c) {
        if (m_c) {
            ++m_c->refs;
        }
    }
    RoutinePtr(const RoutinePtr& o) : RoutinePtr(o.m_c) {}
    RoutinePtr(RoutinePtr&& o) noexcept : m_c(std::exchange(o.m_c, nullptr)) {}
    RoutinePtr& operator=(RoutinePtr o) noexcept {
        std::swap(m_c, o.m_c);
        return *this;
    }
    ~RoutinePtr() { Release(); }

    RoutineControl* Get() const { return m_c; }
    RoutineControl* operator->() const { return m_c; }
    explicit operator bool() const { return m_c != nullptr; }

private:
    void Release();
    RoutineControl* m_c = nullptr;
};

// A started routine. Empty when the start was refused.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(RoutinePtr c) : m_control(std::move(c)) {}

    bool IsRunning() const { return m_control && !m_control->finished && !m_control->stopped; }
    explicit operator bool() const { return static_cast<bool>(m_control); }
    RoutineControl* Control() const { return m_control.Get(); }

private:
    RoutinePtr m_control;
};

namespace detail {

struct SchedulerAwaiter {
    RoutineControl* self;
    WaitKind kind;
    double amount;
    const std::function<bool()>* condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};

struct HandleAwaiter {
    RoutineControl* self;
    RoutineHandle target;
    bool await_ready() const noexcept { return !target.IsRunning(); }
    bool await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};

struct ChildAwaiter;

}  // namespace detail

// Return type of every routine:
//   Routine Door::Open() { co_await WaitForSeconds{0.5f}; ... }
// Start it with Component::StartCoroutine. Awaiting a Routine directly runs it as a child that
// belongs to the same owner and resumes the parent when it ends.
class Routine {
public:
    struct promise_type {
        RoutineControl* control = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        detail::SchedulerAwaiter await_transform(WaitForSeconds w) {
            return {control, WaitKind::Seconds, w.seconds, nullptr};
        }
        detail::SchedulerAwaiter await_transform(WaitForSecondsRealtime w) {
            return {control, WaitKind::RealSeconds, w.seconds, nullptr};
        }
        detail::SchedulerAwaiter await_transform(NextFrame) {
            return {control, WaitKind::NextFrame, 0.0, nullptr};
        }
        detail::SchedulerAwaiter await_transform(WaitForEndOfFrame) {
            return {control, WaitKind::EndOfFrame, 0.0, nullptr};
        }
        detail::SchedulerAwaiter await_transform(WaitForFixedUpdate) {
            return {control, WaitKind::FixedUpdate, 0.0, nullptr};
        }
        // The condition lives in the awaited temporary, which outlives the suspension.
        detail::SchedulerAwaiter await_transform(const WaitUntil& w) {
            return {control, WaitKind::Until, 0.0, &w.condition};
        }
        detail::SchedulerAwaiter await_transform(const WaitWhile& w) {
            return {control, WaitKind::While, 0.0, &w.condition};
        }
        detail::HandleAwaiter await_transform(RoutineHandle h) { return {control, std::move(h)}; }
        detail::ChildAwaiter await_transform(Routine&& child);
    };

    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started is dropped without running.
    ~Routine() { Reset(); }

    // Hands the coroutine over to the scheduler.
    std::coroutine_handle<promise_type> Release() { return std::exchange(m_handle, nullptr); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    void Reset() {
        if (m_handle) {
            m_handle.destroy();
            m_handle = nullptr;
        }
    }
    std::coroutine_handle<promise_type> m_handle;
};

namespace detail {

struct ChildAwaiter {
    RoutineControl* self;
    Routine child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};

}  // namespace detail

inline detail::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return {control, std::move(child)};
}

}  // namespace engine
