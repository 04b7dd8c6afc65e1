/*
 * These tests drive a headless scene through the stages of an object's life: being copied, waking,
 * starting, moving and being destroyed. The fixture keeps a source object in a store outside the
 * world, and cloning it writes the probe's registered property, which calls whatever hook the test
 * has installed. Hooks therefore run in the middle of a copy, and the tests check either that the
 * world's bookkeeping stays exact or that the request is refused with a helpful message. The hook
 * and the reparenting target are static, so each has to be reset once used.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "TestComponents.h"
#include "engine/core/LogSinks.h"
#include "engine/core/World.h"
#include "support/AssertCapture.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// A component whose registered property runs `OnSet()` when written, as copying an object
// writes every field: a stand-in for setters that reach into the runtime.
class SetterProbe : public Component {
public:
    // A function-local static returned by reference, so callers can both assign and call the one
    // hook shared by all probes.
    static std::function<void(SetterProbe&)>& OnSet() {
        static std::function<void(SetterProbe&)> hook;
        return hook;
    }
    int32_t Value() const { return m_value; }
    // The value is stored before the hook runs, so the hook sees the new one. The emptiness test
    // matters because calling an empty std::function throws.
    void SetValue(int32_t v) {
        m_value = v;
        if (OnSet()) {
            OnSet()(*this);
        }
    }

private:
    int32_t m_value = 0;
};

Routine WaitAFrame() {
    co_await NextFrame{};
}

class LifecycleStages : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestComponents();
        // Copying goes through registered properties, so without this registration a clone would
        // never call SetValue and no hook would fire.
        TypeRegistry::Get()
            .Component<SetterProbe>("TestSetterProbe")
            .Property("value", &SetterProbe::Value, &SetterProbe::SetValue);
        h = std::make_unique<SceneHarness>();
        original = store.Create("Original");
        original->AddComponent<SetterProbe>();
    }
    // The static hook outlives the test body, while its lambda may hold references to that body's
    // locals. Clearing it keeps a later test from calling into them.
    void TearDown() override { SetterProbe::OnSet() = nullptr; }

    // Every component of every object in the world, found by walking the hierarchy.
    size_t CountComponents() {
        size_t n = 0;
        // A lambda cannot name itself, so it receives itself as its first argument in order to
        // recurse into children.
        auto walk = [&](auto& self, const GameObject& go) -> void {
            n += go.Components().size();
            for (Transform* child : go.GetTransform().Children()) {
                self(self, child->GetGameObject());
            }
        };
        for (GameObject* root : h->GetWorld().Roots()) {
            walk(walk, *root);
        }
        return n;
    }

    // Members are destroyed in reverse order, so the store and its original go before the harness.
    std::unique_ptr<SceneHarness> h;
    ObjectStore store;
    GameObject* original = nullptr;
};

TEST_F(LifecycleStages, AnObjectMadeWhileACopyIsSetUpIsCountedAndFoundOnce) {
    GameObject* made = nullptr;
    SetterProbe::OnSet() = [&](SetterProbe&) {
        // The hook may run more than once, and the guard keeps it to a single extra object, which
        // the counts below rely on.
        if (!made) {
            made = GameObject::Create("Made");
            made->AddComponent<Quiet>();
        }
    };
    h->GetWorld().Clone(*original, nullptr);
    ASSERT_NE(made, nullptr);
    // The world's own total is held against an independent walk of the hierarchy; an object
    // registered twice or missed by one side would make them differ.
    EXPECT_EQ(h->GetWorld().ComponentCount(), CountComponents());
    EXPECT_EQ(h->GetWorld().FindObjectsOfType<Quiet>(true).size(), 1u);
    EXPECT_EQ(made->GetComponent<Quiet>()->awakes, 1);

    // Once destroyed it is forgotten everywhere.
    h->GetWorld().Destroy(made);
    // Destroy only marks the object; it is removed at the end of a frame, so one must run before
    // the checks.
    h->Frame();
    EXPECT_TRUE(h->GetWorld().FindObjectsOfType<Quiet>(true).empty());
    EXPECT_EQ(h->GetWorld().ComponentCount(), CountComponents());
}

TEST_F(LifecycleStages, AComponentAddedWhileACopyIsSetUpWakesWithTheCopyOnce) {
    SetterProbe::OnSet() = [](SetterProbe& probe) {
        probe.GetGameObject().AddComponent<Quiet>();
    };
    GameObject* copy = h->GetWorld().Clone(*original, nullptr);
    ASSERT_NE(copy->GetComponent<Quiet>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Quiet>()->awakes, 1);
    EXPECT_EQ(h->GetWorld().FindObjectsOfType<Quiet>(true).size(), 1u);
    EXPECT_EQ(h->GetWorld().ComponentCount(), CountComponents());
}

// What a field's setter may not do to the object being copied, and what the refusal says.
TEST_F(LifecycleStages, ReachingIntoAnObjectWhileItIsSetUpIsRefusedNamingTheWayThatWorks) {
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    // Columns: the misuse, what the setter does, a part of the message that refuses it.
    struct Case {
        const char* misuse;
        std::function<void(SetterProbe&)> act;
        std::string message;
    };
    const Case cases[] = {
        {"tear down at once", [&](SetterProbe& p) { h->GetWorld().DestroyNow(p.GetGameObject()); },
         "'Original' is being set up by a copy; destroy it with Destroy, which waits for the "
         "end of the frame"},
        {"tear down one of its components at once",
         [&](SetterProbe& p) { h->GetWorld().DestroyNow(p); },
         "'Original' is being set up by a copy; destroy its TestSetterProbe with Destroy, which "
         "waits for the end of the frame"},
        {"copy the half-made object",
         [&](SetterProbe& p) { h->GetWorld().Clone(p.GetGameObject(), nullptr); },
         "Cannot copy 'Original' while it is being set up; copy it from Awake or a later step"},
        {"reparent",
         [&](SetterProbe& p) { p.GetTransform().SetParent(&elsewhere->GetTransform()); },
         "Cannot reparent 'Original' while it is being set up; reparent it from Awake or a "
         "later step"},
        {"start a routine", [](SetterProbe& p) { p.StartCoroutine(WaitAFrame()); },
         "Coroutine couldn't be started because 'Original' is being set up; start it from "
         "Awake or a later step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.misuse);
        SetterProbe::OnSet() = c.act;
        h->Log().Clear();
        AssertCapture asserts;
        // Copies from earlier cases stay in the world, so the baseline is taken afresh each time
        // and exactly one more root is expected.
        const size_t roots = h->GetWorld().Roots().size();
        GameObject* copy = h->GetWorld().Clone(*original, nullptr);
        SetterProbe::OnSet() = nullptr;
        // A refusal may arrive as a logged error or as an assert. Either passes, but the assert
        // must be the only one raised.
        const bool said = h->Log().Contains(LogLevel::Error, c.message) ||
                          (asserts.Messages().size() == 1 &&
                           asserts.Messages()[0].find(c.message) != std::string::npos);
        EXPECT_TRUE(said) << asserts.Only();
        // The copy is whole and in the world, as if nothing had been asked.
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetTransform().Parent(), nullptr);
        EXPECT_EQ(h->GetWorld().Roots().size(), roots + 1);
        EXPECT_EQ(copy->GetComponent<SetterProbe>()->Stage(), ComponentStage::StartQueued);
    }
}

TEST_F(LifecycleStages, AComponentAndItsObjectReportTheirStage) {
    GameObject* go = GameObject::Create("Staged");
    go->SetActive(false);
    auto* quiet = go->AddComponent<Quiet>();
    // On an inactive object the component is only attached. Activation takes it to StartQueued,
    // and the next frame to Started.
    EXPECT_EQ(quiet->Stage(), ComponentStage::Attached);
    EXPECT_EQ(go->Stage(), ObjectStage::Live);
    go->SetActive(true);
    EXPECT_EQ(quiet->Stage(), ComponentStage::StartQueued);
    h->Frame();
    EXPECT_EQ(quiet->Stage(), ComponentStage::Started);
    EXPECT_TRUE(quiet->IsStarted());
    h->GetWorld().Destroy(go);
    EXPECT_EQ(go->Stage(), ObjectStage::DestroyPending);
    EXPECT_EQ(original->Stage(), ObjectStage::Stored);
}

// Moves its object under `Target()` from Awake.
class MoveOnAwake : public Component {
public:
    static Transform*& Target() {
        static Transform* target = nullptr;
        return target;
    }
    void Awake() override { GetTransform().SetParent(Target()); }
};

TEST_F(LifecycleStages, AnObjectReparentedFromAwakeFollowsItsNewParentsActivity) {
    ClearEvents();
    GameObject* shelf = GameObject::Create("Shelf");
    shelf->SetActive(false);
    MoveOnAwake::Target() = &shelf->GetTransform();
    GameObject* go = GameObject::Create("Mover");
    // Inactive while being built, so that both components are attached before any Awake runs.
    go->SetActive(false);
    go->AddComponent<MoveOnAwake>();
    // Added after the mover so that its Awake would come later; woken first, it would already have
    // logged an event at the empty check.
    go->AddComponent<Recorder>()->label = "mover";
    go->SetActive(true);
    // Under an inactive parent now: the rest of the object waits, as on any inactive object.
    EXPECT_EQ(go->GetTransform().Parent(), &shelf->GetTransform());
    EXPECT_FALSE(go->ActiveInHierarchy());
    EXPECT_TRUE(EventsOf("mover").empty());
    shelf->SetActive(true);
    // No frame has run since activation, so no start event is expected.
    EXPECT_EQ(EventsOf("mover"), (std::vector<std::string>{"Awake", "OnEnable"}));
    MoveOnAwake::Target() = nullptr;
}

// The world is not thread-safe: other threads hand their work to the main thread.
TEST_F(LifecycleStages, ChangingTheWorldFromAnotherThreadIsRefused) {
    GameObject* go = GameObject::Create("Target");
    auto* quiet = go->AddComponent<Quiet>();
    // Capturing begins after the main thread's setup, so the messages counted come from the
    // worker's calls.
    AssertCapture asserts;
    GameObject* made = nullptr;
    RoutineHandle routine;
    std::vector<GameObject*> copies;
    std::thread worker([&] {
        made = h->GetWorld().CreateObject("FromWorker");
        h->GetWorld().Destroy(go);
        routine = quiet->StartCoroutine(WaitAFrame());
        copies = h->GetWorld().CloneAll({original}, nullptr);
        h->GetWorld().Activate(*go);
    });
    // Joining first makes the worker's writes to these locals visible and ends its use of them.
    worker.join();
    // One message for each of the worker's five calls.
    ASSERT_EQ(asserts.Messages().size(), 5u);
    for (const std::string& m : asserts.Messages()) {
        EXPECT_NE(m.find("from a thread other than the main thread; post the work with "
                         "Runtime::MainThread().Post"),
                  std::string::npos)
            << m;
    }
    EXPECT_EQ(made, nullptr);
    EXPECT_FALSE(go->IsDestroyPending());
    EXPECT_FALSE(routine.IsRunning());
    // A refused CloneAll still returns one entry per source, here a single null.
    EXPECT_EQ(copies, (std::vector<GameObject*>{nullptr}));
}

}  // namespace
}  // namespace engine::testing
