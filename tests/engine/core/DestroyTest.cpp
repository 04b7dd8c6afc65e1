/*
 * Drives a scene frame by frame to pin down when Destroy takes effect. Each test gets its own
 * harness and a cleared event list, marks objects or components for destruction, runs Frame or
 * RunSeconds, and then looks at references, the object count or the recorded events. A Ref turns
 * false once its target is gone, so the tests ask it rather than the raw pointer.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Objects.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

using Steps = std::vector<std::string>;

class DestroyTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestComponents();
        // Cleared before the harness is made, so nothing an earlier test recorded ends up in this
        // one's comparisons.
        ClearEvents();
        h = std::make_unique<SceneHarness>();
    }
    std::unique_ptr<SceneHarness> h;
};

TEST_F(DestroyTest, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesReferences) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child");
    child->GetTransform().SetParent(&parent->GetTransform());
    auto* r = child->AddComponent<Recorder>();
    Ref<GameObject> parentRef = parent;
    Ref<GameObject> childRef = child;
    Ref<Recorder> recorderRef = r;
    Ref<Transform> transformRef = &child->GetTransform();
    h->Frame(0.02);

    Destroy(parent);
    EXPECT_TRUE(parentRef) << "still there until the frame ends";
    EXPECT_TRUE(parent->IsDestroyPending());
    // Drops what was recorded up to now, so the list compared below holds just the last frame and
    // the teardown.
    ClearEvents();
    h->Frame(0.02);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(recorderRef);
    EXPECT_FALSE(transformRef);
    EXPECT_TRUE(recorderRef.WasDestroyed());
    // It took its last frame step, then its teardown ran once.
    EXPECT_EQ(EventsOf("recorder"),
              (Steps{"FixedUpdate", "Update", "LateUpdate", "OnGUI", "OnDisable", "OnDestroy"}));
    EXPECT_EQ(h->GetWorld().ObjectCount(), 0u);

    // Destroying again, or destroying nothing, is harmless.
    Destroy(parentRef.Get());
    h->Frame();
}

TEST_F(DestroyTest, DelayedDestroyWaitsForGameTime) {
    GameObject* go = GameObject::Create("Shard");
    Ref<GameObject> ref = go;
    Destroy(go, 0.5f);
    // 0.45 s is short of the 0.5 s delay; the further 0.1 s below brings it to 0.55 s and past it.
    h->RunSeconds(0.45);
    EXPECT_TRUE(ref);
    h->RunSeconds(0.1);
    EXPECT_FALSE(ref);

    // Game time, not real time: paused, it never comes.
    GameObject* other = GameObject::Create("Other");
    Ref<GameObject> otherRef = other;
    Destroy(other, 0.2f);
    Time::SetTimeScale(0.0f);
    h->RunSeconds(1.0);
    EXPECT_TRUE(otherRef);
    Time::SetTimeScale(1.0f);
    // The 1 s at scale 0 counted for nothing, so the 0.2 s delay is used up only within these 0.25
    // s.
    h->RunSeconds(0.25);
    EXPECT_FALSE(otherRef);
}

TEST_F(DestroyTest, DestroyingAComponentLeavesItsObject) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    Ref<Recorder> ref = r;
    Destroy(r);
    h->Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(EventsOf("recorder").back(), "OnDestroy");

    // A transform can't be destroyed on its own: the request ends in a logged error and the object
    // stays in the world.
    Destroy(&go->GetTransform());
    h->Frame();
    EXPECT_TRUE(h->Log().Contains(LogLevel::Error, "transform"));
    EXPECT_EQ(h->GetWorld().ObjectCount(), 1u);
}

// Destroys another object from its own teardown.
class Chain : public Component {
public:
    Ref<GameObject> next;
    void OnDestroy() override {
        Events().push_back("chain:" + Name());
        // c is given no next, so its empty reference ends the chain.
        if (next) {
            Destroy(next.Get());
        }
    }
};

TEST_F(DestroyTest, TeardownMayDestroyMoreInTheSameFrame) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    a->AddComponent<Chain>()->next = b;
    b->AddComponent<Chain>()->next = c;
    c->AddComponent<Chain>();
    Destroy(a);
    h->Frame();
    EXPECT_EQ(Events(), (Steps{"chain:a", "chain:b", "chain:c"}));
    EXPECT_EQ(h->GetWorld().ObjectCount(), 0u);
}

TEST_F(DestroyTest, ManyDestroysKeepSearchesRight) {
    std::vector<Recorder*> all;
    for (int i = 0; i < 300; ++i) {
        auto* r = GameObject::Create("R" + std::to_string(i))->AddComponent<Recorder>();
        r->logFrames = false;
        all.push_back(r);
    }
    // Leaves R299 alone, so the searches by type and by name and the object count must all agree
    // on that survivor.
    for (int i = 0; i < 299; ++i) {
        Destroy(all[static_cast<size_t>(i)]->GetGameObject());
    }
    h->Frame();
    EXPECT_EQ(FindObjectOfType<Recorder>(), all.back());
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(h->GetWorld().ObjectCount(), 1u);
    EXPECT_EQ(GameObject::Find("R299"), &all.back()->GetGameObject());
}

}  // namespace
}  // namespace engine::testing
