/*
 * Checks when components wake, start, step, stop and are destroyed, how many physics steps a frame
 * takes, and how objects are found. Recorders, coroutines and a module hook append lines to one
 * event list, so a single comparison shows how they interleave; a test clears the list before the
 * part it wants to compare. Each test gets a new SceneHarness from the fixture, and frames pass
 * only when the test asks for one of a given length. Waking happens inside the call that adds or
 * activates something, while starting and destroying wait for a frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestComponents.h"
#include "engine/core/Objects.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

using Steps = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The event list is not a member of the fixture, so lines left by an earlier test must be
        // cleared before this one records its own.
        RegisterTestComponents();
        ClearEvents();
        h = std::make_unique<SceneHarness>();
    }
    // One frame holding exactly one physics step.
    void Step() { h->Frame(0.02); }

    std::unique_ptr<SceneHarness> h;
};

// Awake and OnEnable run inside AddComponent, before it returns. Start waits for the next frame
// but still comes ahead of that frame's FixedUpdate, and the second frame shows that it is not
// repeated.
TEST_F(LifecycleTest, ComponentWakesAtOnceAndStartsBeforeItsFirstSteps) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    EXPECT_EQ(EventsOf("recorder"), (Steps{"Awake", "OnEnable"}));

    Step();
    EXPECT_EQ(EventsOf("recorder"), (Steps{"Awake", "OnEnable", "Start", "FixedUpdate", "Update",
                                           "LateUpdate", "OnGUI"}));
    ClearEvents();
    Step();
    EXPECT_EQ(EventsOf("recorder"), (Steps{"FixedUpdate", "Update", "LateUpdate", "OnGUI"}));
}

// Adds a recorder to a new object during its first frame step.
class Spawner : public Component {
public:
    // Limits the spawning to one object. Without it the second frame would make another recorder
    // with the same label, whose Awake and OnEnable would mix into the compared list.
    bool done = false;
    void Update() override {
        if (!done) {
            done = true;
            GameObject::Create("Spawned")->AddComponent<Recorder>();
        }
    }
};

// The recorder is made in Update, after the first frame's physics step. The events are not cleared
// between the two frames, so the second list begins with the lines of the first.
TEST_F(LifecycleTest, ComponentMadeDuringAFrameStartsBeforeTheNextPhysicsStep) {
    GameObject::Create("Spawner")->AddComponent<Spawner>();
    Step();
    // Woken at once, but no late step or overlay before it has started.
    EXPECT_EQ(EventsOf("recorder"), (Steps{"Awake", "OnEnable"}));
    Step();
    EXPECT_EQ(EventsOf("recorder"), (Steps{"Awake", "OnEnable", "Start", "FixedUpdate", "Update",
                                           "LateUpdate", "OnGUI"}));
}

// Start follows creation order, so "normal" starts first, while Update follows execution order, so
// "early" updates first although it was created second.
TEST_F(LifecycleTest, ExecutionOrderComesBeforeCreationOrder) {
    GameObject::Create("Normal")->AddComponent<Recorder>()->label = "normal";
    GameObject::Create("Early")->AddComponent<EarlyRecorder>()->label = "early";
    ClearEvents();
    Step();
    Steps updates;
    for (const std::string& e : Events()) {
        // The colon matters: ":Update" matches "early:Update" but neither "early:FixedUpdate" nor
        // "early:LateUpdate", where other letters follow the colon.
        if (e.find(":Update") != std::string::npos || e.find(":Start") != std::string::npos) {
            updates.push_back(e);
        }
    }
    EXPECT_EQ(updates, (Steps{"normal:Start", "early:Start", "early:Update", "normal:Update"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationAndChildrenFollowTheirParent) {
    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("Child");
    // Parented before the recorder is added. The child is then already inactive through its
    // parent, although its own flag stays true, so adding the component must not wake it.
    child->GetTransform().SetParent(&parent->GetTransform());
    child->AddComponent<Recorder>();
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    Step();
    EXPECT_TRUE(Events().empty());

    parent->SetActive(true);
    // No frame has passed since SetActive, so activating the parent wakes the child's component
    // within the call.
    EXPECT_EQ(EventsOf("recorder"), (Steps{"Awake", "OnEnable"}));
    Step();
    parent->SetActive(false);
    // Cleared after the deactivation, so that lines recorded by the deactivation itself do not
    // count as steps of the inactive frame.
    ClearEvents();
    Step();
    EXPECT_TRUE(Events().empty()) << "an inactive subtree takes no steps";

    // Awake happens once, however often the object comes and goes.
    parent->SetActive(true);
    EXPECT_EQ(EventsOf("recorder"), (Steps{"OnEnable"}));
}

// A component is enabled when added, so OnEnable has already run and SetEnabled(false) answers it
// with OnDisable. The frame spent disabled brings no Start; that comes in the first frame after
// enabling, ahead of the first FixedUpdate.
TEST_F(LifecycleTest, DisabledComponentWakesButStartsOnlyOnceEnabled) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
    Step();
    EXPECT_EQ(EventsOf("recorder"), (Steps{"Awake", "OnEnable", "OnDisable"}));
    ClearEvents();
    r->SetEnabled(true);
    Step();
    EXPECT_EQ(EventsOf("recorder"),
              (Steps{"OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI"}));
}

class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

// The good recorder's Update and its later phases must still run after the throw. Adding it
// already logged Awake, so the list is not empty and back() is valid.
TEST_F(LifecycleTest, AFailingStepIsLoggedAndTheFrameGoesOn) {
    GameObject::Create("Bad")->AddComponent<Thrower>();
    GameObject::Create("Good")->AddComponent<Recorder>();
    Step();
    EXPECT_EQ(EventsOf("recorder").back(), "OnGUI");
    EXPECT_TRUE(h->Log().Contains(LogLevel::Error, "boom"));
}

// Writes down the frame loop's hooks.
class HookRecorder : public RuntimeModule {
public:
    void OnFrameStart() override { Events().push_back("module:FrameStart"); }
    void OnPhysicsStep(float) override { Events().push_back("module:PhysicsStep"); }
    void OnAnimate() override { Events().push_back("module:Animate"); }
    void OnRender() override { Events().push_back("module:Render"); }
    void OnOverlayBegin() override { Events().push_back("module:OverlayBegin"); }
    void OnOverlayEnd() override { Events().push_back("module:OverlayEnd"); }
    void OnFrameEnd() override { Events().push_back("module:FrameEnd"); }
};

// Keeps three endless coroutines going, each resumed at a different point of the frame, so their
// lines show where each kind of wait ends.
class RoutineLoops : public Component {
public:
    void Start() override {
        StartCoroutine(Loop<WaitForFixedUpdate>("routine:AfterFixed"));
        StartCoroutine(Loop<NextFrame>("routine:NextFrame"));
        StartCoroutine(Loop<WaitForEndOfFrame>("routine:EndOfFrame"));
    }
    // Waits before it logs, so a line marks a resumption and not the start of the routine. The
    // coroutine frame holds only the pointer, so the text must outlive the routine; the callers
    // pass literals.
    template <typename Wait>
    Routine Loop(const char* line) {
        for (;;) {
            co_await Wait{};
            Events().push_back(line);
        }
    }
};

// Two frames run first, so that the Start calls and the first waits are over and the compared
// frame holds only recurring phases, the destroy and the scene change.
TEST_F(LifecycleTest, FrameRunsItsPhasesInOrder) {
    h->Rt().AddModule(std::make_unique<HookRecorder>());
    auto* seq = GameObject::Create("Seq")->AddComponent<Recorder>();
    seq->label = "seq";
    GameObject::Create("Loops")->AddComponent<RoutineLoops>();
    Step();
    GameObject* victim = GameObject::Create("Victim");
    victim->AddComponent<Quiet>();
    auto* v = victim->AddComponent<Recorder>();
    v->label = "victim";
    // With frame logging off, the victim adds nothing but its OnDisable and OnDestroy to the
    // compared list.
    v->logFrames = false;
    Step();
    ClearEvents();
    // Neither request takes effect here. Both are carried out in the next frame after the
    // end-of-frame routines, the destroy before the scene change, and the new scene's objects wake
    // without taking a step in that frame.
    Destroy(victim);
    h->Rt().Scenes().RequestLoad("Home");

    Step();
    EXPECT_EQ(Events(), (Steps{"module:FrameStart", "seq:FixedUpdate", "module:PhysicsStep",
                               "routine:AfterFixed", "seq:Update", "routine:NextFrame",
                               "module:Animate", "seq:LateUpdate", "module:Render",
                               "module:OverlayBegin", "seq:OnGUI", "module:OverlayEnd",
                               "routine:EndOfFrame", "victim:OnDisable", "victim:OnDestroy",
                               // The scene change: the old scene's teardown, then the new one.
                               "seq:OnDisable", "seq:OnDestroy", "home:Awake", "home:OnEnable",
                               "module:FrameEnd"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowGameTimeWithACap) {
    auto* r = GameObject::Create("A")->AddComponent<Recorder>();
    r->logFrames = false;
    struct Counter : Component {
        int steps = 0;
        float lastDelta = 0.0f;
        // Reads the delta inside the step, where it must be the fixed step of 0.02 even in a frame
        // of 0.1 s.
        void FixedUpdate() override {
            ++steps;
            lastDelta = Time::DeltaTime();
        }
    };
    auto* c = GameObject::Create("Counter")->AddComponent<Counter>();
    // Columns: frame seconds, physics steps in that frame.
    const std::pair<double, int> cases[] = {{0.01, 0}, {0.01, 1}, {0.05, 2}, {0.1, 5}};
    // The rows share one running remainder and must keep their order. With a step of 0.02, 0.01
    // gives none, another 0.01 completes one, 0.05 gives two and leaves 0.01, and 0.1 then makes
    // 0.11, which gives five.
    for (const auto& [seconds, steps] : cases) {
        c->steps = 0;
        h->Frame(seconds);
        EXPECT_EQ(c->steps, steps) << "after a frame of " << seconds << " s";
    }
    EXPECT_FLOAT_EQ(c->lastDelta, 0.02f) << "the frame delta reads as the step inside a step";

    // A stall is clamped to the longest frame and the step cap drops the backlog.
    c->steps = 0;
    h->Frame(5.0);
    EXPECT_EQ(c->steps, h->Rt().GetTime().maxPhysicsStepsPerFrame);
    c->steps = 0;
    // One ordinary frame gives one step again; a backlog kept from the stall would give more.
    h->Frame(0.02);
    EXPECT_EQ(c->steps, 1);

    // No game time, no physics.
    Time::SetTimeScale(0.0f);
    c->steps = 0;
    h->Frame(0.5);
    EXPECT_EQ(c->steps, 0);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    // Unscaled time runs on at scale zero. Just a lower bound is checked, since the 0.5 s frame is
    // itself subject to the longest-frame clamp.
    EXPECT_GT(Time::UnscaledDeltaTime(), 0.3f);
}

TEST_F(LifecycleTest, AStepOfOneSixtiethGivesOneStepInEachSixtiethFrame) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* c = GameObject::Create("Counter")->AddComponent<Counter>();
    // Rounded to float, 1/60 is slightly larger than as a double, so a float step would not fit
    // into the first frame and that frame would take no step.
    Time::SetFixedDeltaTime(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(h->Rt().GetTime().fixedDeltaTime, 1.0 / 60.0) << "kept in double precision";
    for (int frame = 1; frame <= 600; ++frame) {
        c->steps = 0;
        h->Frame(1.0 / 60.0);
        ASSERT_EQ(c->steps, 1) << "frame " << frame;
    }
    EXPECT_NEAR(h->Rt().GetTime().fixedTime, 10.0, 1e-9);
}

// Has no tie to Component, so a search for it must reach the interface through the component's own
// class.
struct IScore {
    virtual ~IScore() = default;
    virtual int Score() const = 0;
};

class Scorer : public Component, public IScore {
public:
    int value = 0;
    int Score() const override { return value; }
};

// The recorder on A is created first and is also a subclass, so it wins while A is active.
// Deactivating A hides it unless the search is passed true, and reactivating puts it back in its
// old place ahead of B's.
TEST_F(LifecycleTest, TypeSearchFindsTheFirstLiveActiveOneInCreationOrder) {
    GameObject* a = GameObject::Create("A");
    auto* early = a->AddComponent<EarlyRecorder>();
    auto* plain = GameObject::Create("B")->AddComponent<Recorder>();
    // A subclass answers a search for its base, and the earlier one wins.
    EXPECT_EQ(FindObjectOfType<Recorder>(), early);
    EXPECT_EQ(FindObjectOfType<EarlyRecorder>(), early);
    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Recorder>(), plain);
    EXPECT_EQ(FindObjectOfType<Recorder>(true), early);
    a->SetActive(true);
    EXPECT_EQ((FindObjectsOfType<Recorder>()), (std::vector<Recorder*>{early, plain}));

    // Interfaces are found too.
    EXPECT_EQ(FindObjectOfType<IScore>(), nullptr);
    auto* s1 = GameObject::Create("S1")->AddComponent<Scorer>();
    auto* s2 = GameObject::Create("S2")->AddComponent<Scorer>();
    s2->value = 2;
    EXPECT_EQ(FindObjectOfType<IScore>(), static_cast<IScore*>(s1));

    // An object whose destroy is pending is still found in the same frame, not after it.
    Destroy(s1->GetGameObject());
    EXPECT_EQ(FindObjectOfType<IScore>(), static_cast<IScore*>(s1));
    Step();
    // The first scorer is gone after the frame, so the survivor is told apart by its score of 2;
    // the first one had 0.
    EXPECT_EQ(FindObjectOfType<IScore>()->Score(), 2);
}

TEST_F(LifecycleTest, ObjectsAreFoundByNamePathAndTag) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* pause = GameObject::Create("Pause");
    pause->GetTransform().SetParent(&canvas->GetTransform());
    GameObject* target = GameObject::Create("Plate");
    target->SetTag("Target");
    EXPECT_EQ(GameObject::Find("Pause"), pause);
    EXPECT_EQ(GameObject::Find("Canvas/Pause"), pause);
    // A path reads from parent to child, so the reversed one must find nothing although both names
    // exist.
    EXPECT_EQ(GameObject::Find("Pause/Canvas"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Target"), target);
    pause->SetActive(false);
    EXPECT_EQ(GameObject::Find("Canvas/Pause"), nullptr) << "searches skip inactive objects";
    EXPECT_EQ(canvas->GetTransform().Find("Pause"), &pause->GetTransform())
        << "a transform finds its inactive children";

    // An undeclared tag is refused with a logged error rather than an exception, and the object
    // keeps the tag it had.
    target->SetTag("Undeclared");
    EXPECT_EQ(target->Tag(), "Target");
    EXPECT_TRUE(h->Log().Contains(LogLevel::Error, "Undeclared"));
}

}  // namespace
}  // namespace engine::testing
