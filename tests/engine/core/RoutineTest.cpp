/*
 * Drives coroutines through a SceneHarness and checks in which frame each wait ends and what ends
 * a routine early. A test starts routines, advances the harness frame by frame, and reads the
 * results from the shared Events() list or from counters written through pointers. A routine runs
 * at once up to its first wait; after that it moves on only as the harness runs frames. The
 * scheduler's live count shows whether ended routines were dropped.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Objects.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

using Steps = std::vector<std::string>;

class RoutineTest : public ::testing::Test {
protected:
    // The event list outlives a single test, so it is emptied here; leftover lines would break the
    // exact comparisons. The harness comes before the owner, which is created in its world.
    void SetUp() override {
        RegisterTestComponents();
        ClearEvents();
        h = std::make_unique<SceneHarness>();
        owner = GameObject::Create("Owner")->AddComponent<Quiet>();
    }
    std::unique_ptr<SceneHarness> h;
    Quiet* owner = nullptr;
};

// Takes its strings by value: the coroutine keeps its own copies across the wait, where references
// to the caller's temporaries would dangle.
Routine Note(std::string before, std::string after) {
    Events().push_back(before);
    co_await NextFrame{};
    Events().push_back(after);
}

TEST_F(RoutineTest, StartingRunsToTheFirstWait) {
    RoutineHandle handle = owner->StartCoroutine(Note("begin", "end"));
    EXPECT_EQ(Events(), (Steps{"begin"}));
    EXPECT_TRUE(handle.IsRunning());
    h->Frame();
    EXPECT_EQ(Events(), (Steps{"begin", "end"}));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(h->Rt().Scheduler().LiveCount(), 0u);
}

// Resumes once after `Wait`, and records the frame it resumed in.
template <typename Wait>
Routine ResumeAfter(Wait wait, int* frame) {
    co_await wait;
    *frame = Time::FrameCount();
}

TEST_F(RoutineTest, EachWaitResumesInItsFrame) {
    // Frames are 1/60 s here, with a physics step every 0.02 s; the routines start in frame 1.
    // Columns: what is awaited, frame it resumes in.
    int nextFrame = 0, endOfFrame = 0, fixed = 0, half = 0, zero = 0, real = 0;
    h->Frame();
    EXPECT_EQ(Time::FrameCount(), 1);
    owner->StartCoroutine(ResumeAfter(NextFrame{}, &nextFrame));
    owner->StartCoroutine(ResumeAfter(WaitForEndOfFrame{}, &endOfFrame));
    owner->StartCoroutine(ResumeAfter(WaitForFixedUpdate{}, &fixed));
    // Started at 1/60 s, so due at about 0.5067 s: frame 30 (0.5 s) is too early and frame 31
    // (0.5167 s) is the first past it.
    owner->StartCoroutine(ResumeAfter(WaitForSeconds{0.49f}, &half));
    owner->StartCoroutine(ResumeAfter(WaitForSeconds{0.0f}, &zero));
    owner->StartCoroutine(ResumeAfter(WaitForSecondsRealtime{0.09f}, &real));
    for (int i = 0; i < 40; ++i) {
        h->Frame();
    }
    EXPECT_EQ(nextFrame, 2);
    EXPECT_EQ(endOfFrame, 2) << "started outside the frame loop, so the next end of frame";
    EXPECT_EQ(fixed, 2) << "frame 2 holds the next physics step (at 0.02 s of game time)";
    EXPECT_EQ(half, 31) << "0.49 s after 1/60 s is passed in frame 31";
    EXPECT_EQ(zero, 2) << "a wait of no time still waits for the next frame";
    EXPECT_EQ(real, 7);
}

TEST_F(RoutineTest, ConditionsAreCheckedEachFrame) {
    bool open = false;
    int frame = 0;
    owner->StartCoroutine(ResumeAfter(WaitUntil{[&] {
                                          return open;
                                      }},
                                      &frame));
    // Frames 1 to 5 find the condition false; it turns true before frame 6, which resumes the
    // routine.
    h->RunFrames(5);
    EXPECT_EQ(frame, 0);
    open = true;
    h->Frame();
    EXPECT_EQ(frame, 6);

    int whileFrame = 0;
    bool busy = true;
    owner->StartCoroutine(ResumeAfter(WaitWhile{[&] {
                                          return busy;
                                      }},
                                      &whileFrame));
    h->RunFrames(3);
    busy = false;
    h->Frame();
    EXPECT_EQ(whileFrame, 10);
}

TEST_F(RoutineTest, RealTimeWaitsIgnoreTheTimeScale) {
    int game = 0, real = 0;
    // With the scale at 0 game time stands still, so the 0.1 s game wait cannot end, while 0.5 s
    // of real time outlasts the other.
    Time::SetTimeScale(0.0f);
    owner->StartCoroutine(ResumeAfter(WaitForSeconds{0.1f}, &game));
    owner->StartCoroutine(ResumeAfter(WaitForSecondsRealtime{0.1f}, &real));
    h->RunSeconds(0.5);
    EXPECT_EQ(game, 0);
    EXPECT_GT(real, 0);
}

// Counts only after a wait, so the counter equals the number of frames in which the routine was
// resumed, and starting adds nothing. It has no end of its own and must be stopped from outside.
Routine Forever(int* ticks) {
    for (;;) {
        co_await NextFrame{};
        ++*ticks;
    }
}

TEST_F(RoutineTest, StopOneOrAll) {
    int a = 0, b = 0, c = 0;
    RoutineHandle ha = owner->StartCoroutine(Forever(&a));
    owner->StartCoroutine(Forever(&b));
    auto* other = GameObject::Create("Other")->AddComponent<Quiet>();
    other->StartCoroutine(Forever(&c));
    h->RunFrames(2);
    owner->StopCoroutine(ha);
    EXPECT_FALSE(ha.IsRunning());
    h->RunFrames(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    owner->StopAllCoroutines();
    h->RunFrames(2);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(c, 6) << "another component's routines go on";
    // Stopping a finished or foreign routine does nothing.
    owner->StopCoroutine(ha);
    owner->StopCoroutine(RoutineHandle());
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButDisablingDoesNot) {
    int ticks = 0;
    owner->StartCoroutine(Forever(&ticks));
    owner->SetEnabled(false);
    h->RunFrames(2);
    EXPECT_EQ(ticks, 2) << "a disabled component's routines keep running";

    owner->GetGameObject().SetActive(false);
    h->RunFrames(2);
    owner->GetGameObject().SetActive(true);
    h->RunFrames(2);
    EXPECT_EQ(ticks, 2) << "deactivation ended it for good";
    EXPECT_EQ(h->Rt().Scheduler().LiveCount(), 0u);

    // An inactive object cannot start one.
    owner->GetGameObject().SetActive(false);
    RoutineHandle refused = owner->StartCoroutine(Forever(&ticks));
    EXPECT_FALSE(refused);
    EXPECT_TRUE(h->Log().Contains(LogLevel::Error, "inactive"));
}

TEST_F(RoutineTest, DestroyedOwnerNeverResumes) {
    // The routine touches its owner when it resumes; resuming into a destroyed one would crash
    // under the sanitizers.
    struct Toucher : Component {
        int touched = 0;
        Routine Run() {
            co_await WaitForSeconds{0.2f};
            ++touched;
            Events().push_back("touched");
        }
    };
    auto* t = GameObject::Create("T")->AddComponent<Toucher>();
    t->StartCoroutine(t->Run());
    // The wait ends after 0.2 s and the run below lasts 0.5 s, so a routine still alive would have
    // left its line.
    Destroy(t->GetGameObject());
    h->RunSeconds(0.5);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(h->Rt().Scheduler().LiveCount(), 0u);
}

// With 0 frames it ends without suspending, which lets the parent go on in the same step.
Routine Child(int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame{};
    }
    Events().push_back("child done");
}

Routine Parent() {
    Events().push_back("parent begins");
    co_await Child(3);
    Events().push_back("parent after child");
    co_await Child(0);
    Events().push_back("parent after instant child");
}

TEST_F(RoutineTest, AwaitingARoutineResumesWhenItEnds) {
    owner->StartCoroutine(Parent());
    h->RunFrames(2);
    EXPECT_EQ(Events(), (Steps{"parent begins"}));
    // The third frame ends Child(3); the parent resumes in that same frame and Child(0) completes
    // inside it, so four lines arrive at once.
    h->Frame();
    EXPECT_EQ(Events(), (Steps{"parent begins", "child done", "parent after child", "child done",
                               "parent after instant child"}));
}

TEST_F(RoutineTest, AwaitingAHandleResumesWhenItIsStopped) {
    int ticks = 0;
    RoutineHandle endless = owner->StartCoroutine(Forever(&ticks));
    // The handle is a parameter, not a capture, so the coroutine holds its own copy of it.
    auto waiter = [](RoutineHandle h) -> Routine {
        co_await h;
        Events().push_back("released");
    };
    auto* other = GameObject::Create("Other")->AddComponent<Quiet>();
    other->StartCoroutine(waiter(endless));
    h->RunFrames(3);
    EXPECT_TRUE(Events().empty());
    owner->StopCoroutine(endless);
    h->Frame();
    EXPECT_EQ(Events(), (Steps{"released"}));
}

TEST_F(RoutineTest, ARoutineMayStopItselfOrItsSiblings) {
    struct SelfStopper : Component {
        Routine Run() {
            co_await NextFrame{};
            Events().push_back("before stop");
            // Called from inside the running routine, so it cannot cut the current step short; the
            // routine ends at its next wait.
            StopAllCoroutines();
            Events().push_back("rest of the step still runs");
            co_await NextFrame{};
            Events().push_back("never");
        }
    };
    auto* s = GameObject::Create("S")->AddComponent<SelfStopper>();
    int ticks = 0;
    s->StartCoroutine(s->Run());
    s->StartCoroutine(Forever(&ticks));
    h->RunFrames(3);
    EXPECT_EQ(Events(), (Steps{"before stop", "rest of the step still runs"}));
    // The sibling may or may not have had its turn in the frame of the stop, so both 0 and 1 are
    // accepted.
    EXPECT_LE(ticks, 1);
    EXPECT_EQ(h->Rt().Scheduler().LiveCount(), 0u);
}

TEST_F(RoutineTest, SeveralRoutinesOfOneKindWaitAtOnce) {
    // A controller starting a new waiting routine every frame: each one re-checks on resume.
    struct Watcher : Component {
        int started = 0, finished = 0;
        Routine Wait() {
            co_await WaitForSeconds{0.5f};
            ++finished;
        }
        void Update() override {
            if (started < 10) {
                ++started;
                StartCoroutine(Wait());
            }
        }
    };
    auto* w = GameObject::Create("W")->AddComponent<Watcher>();
    // Twelve frames last 0.2 s: enough updates to start all ten, too short for a 0.5 s wait to
    // end.
    h->RunFrames(12);
    EXPECT_EQ(w->started, 10);
    EXPECT_EQ(w->finished, 0);
    EXPECT_EQ(h->Rt().Scheduler().LiveCount(), 10u);
    h->RunSeconds(0.5);
    EXPECT_EQ(w->finished, 10);
}

TEST_F(RoutineTest, RuntimeRoutinesOutliveScenes) {
    int ticks = 0;
    // Started on the runtime, not on a component, so it has no owner in a scene that could end it.
    h->Rt().StartRoutine(Forever(&ticks));
    ASSERT_TRUE(h->LoadScene("Home"));
    h->RunFrames(3);
    EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace engine::testing
