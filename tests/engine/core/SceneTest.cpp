/*
 * Checks how scenes replace one another: plain loads, background loads, failed loads, and what
 * survives the change. The harness's own LoadScene is done when it returns, while
 * SceneManager::LoadScene only asks, and the swap comes at the end of the next frame. The tests
 * therefore run a frame between such a request and its check. Ref handles tell whether an old
 * object is gone, and the Events() list shows the order of teardown and creation.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

using Steps = std::vector<std::string>;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestComponents();
        ClearEvents();
        h = std::make_unique<SceneHarness>();
    }
    std::unique_ptr<SceneHarness> h;
};

TEST_F(SceneTest, BuildListByIndexAndName) {
    const SceneLoader& scenes = h->Rt().Scenes();
    EXPECT_EQ(scenes.SceneCount(), 4);
    // Columns: build index, name.
    const std::pair<int, const char*> cases[] = {
        {0, "Home"}, {1, "Level"}, {2, "LevelSelection"}, {3, "Broken"}};
    for (const auto& [index, name] : cases) {
        EXPECT_EQ(scenes.InfoOf(index).name, name);
        EXPECT_EQ(h->Rt().Settings().SceneIndexOf(name), index);
    }
    EXPECT_FALSE(scenes.InfoOf(4).IsValid());
    EXPECT_FALSE(SceneManager::GetActiveScene().IsValid()) << "nothing is loaded yet";
}

TEST_F(SceneTest, LoadReplacesTheSceneAtTheEndOfTheFrame) {
    ASSERT_TRUE(h->LoadScene(0));
    Ref<GameObject> manager = GameObject::Find("Manager");
    ASSERT_TRUE(manager);
    h->Frame();
    ClearEvents();

    SceneManager::LoadScene("Level");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Home")
        << "nothing changes before the frame ends";
    EXPECT_TRUE(manager);
    h->Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Level");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_FALSE(manager);
    // The old scene's teardown runs before the new scene is created.
    const Steps& e = Events();
    // The iterators point into the live list and stay good only until another line is written, so
    // they are compared before the next frame.
    const auto homeGone = std::find(e.begin(), e.end(), "home:OnDestroy");
    const auto levelAwake = std::find(e.begin(), e.end(), "level:Awake");
    ASSERT_NE(homeGone, e.end());
    ASSERT_NE(levelAwake, e.end());
    EXPECT_LT(homeGone, levelAwake);
    EXPECT_NE(GameObject::Find("Target A"), nullptr);

    // By index, and a reload makes fresh objects.
    h->Frame();
    // Level is already active, so this is a reload. The frame just before let the old copy run its
    // Start, which keeps that step out of the list below.
    SceneManager::LoadScene(1);
    ClearEvents();
    h->Frame(0.01);
    // The first six steps are the old copy's last frame and its teardown, the last two the new
    // copy's creation; its Start is left for a later frame.
    EXPECT_EQ(EventsOf("level"), (Steps{"FixedUpdate", "Update", "LateUpdate", "OnGUI", "OnDisable",
                                        "OnDestroy", "Awake", "OnEnable"}));
}

TEST_F(SceneTest, MarkedObjectsSurviveWithTheirRoutines) {
    ASSERT_TRUE(h->LoadScene("Home"));
    GameObject* keeper = GameObject::Create("Keeper");
    GameObject* child = GameObject::Create("Keeper Child");
    child->GetTransform().SetParent(&keeper->GetTransform());
    auto* q = child->AddComponent<Quiet>();
    DontDestroyOnLoad(*child);  // marks the root
    int ticks = 0;
    // The counter is passed as a parameter because the lambda object dies at the end of this
    // statement: a parameter is copied into the coroutine, while a capture would be gone at the
    // first resume.
    q->StartCoroutine([](int* t) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++*t;
        }
    }(&ticks));
    SceneManager::LoadScene("Level");
    h->RunFrames(3);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(GameObject::Find("Manager"), nullptr);
    // One tick in the frame that swaps the scenes and one in each of the two after it, so the
    // change neither skips nor repeats a resume.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(q->awakes, 1);
}

// A teardown callback may hang another of the scene's roots under its dying object, which then
// goes with it; the scene change must not visit that root again.
TEST_F(SceneTest, ARootAdoptedByADyingObjectIsTornDownOnceWithIt) {
    struct Adopter : Component {
        Ref<GameObject> orphan;
        void OnDestroy() override {
            // The Ref tests false if Second has already been torn down, and then there is nothing
            // to adopt.
            if (orphan) {
                orphan->GetTransform().SetParent(&GetGameObject().GetTransform());
            }
        }
    };
    ASSERT_TRUE(h->LoadScene("Home"));
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    auto* quiet = second->AddComponent<Quiet>();
    first->AddComponent<Adopter>()->orphan = Ref<GameObject>(second);
    Ref<Quiet> watched(quiet);
    SceneManager::LoadScene("Level");
    h->Frame();
    EXPECT_FALSE(watched);
    EXPECT_EQ(GameObject::Find("First"), nullptr);
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Level");
}

TEST_F(SceneTest, BackgroundLoadReportsProgressAndWaitsForActivation) {
    ASSERT_TRUE(h->LoadScene("Home"));
    // A small budget spreads the reading over several frames; otherwise there might be no progress
    // between 0 and 0.9 to observe.
    h->Rt().Scenes().SetObjectsPerFrame(10);
    auto op = SceneManager::LoadSceneAsync("LevelSelection");
    ASSERT_TRUE(op);
    op->SetAllowSceneActivation(false);
    EXPECT_EQ(op->Progress(), 0.0f);

    std::vector<float> progress;
    for (int i = 0; i < 20; ++i) {
        h->Frame();
        progress.push_back(op->Progress());
    }
    // Rises while the scene is read, then holds at exactly 0.9.
    EXPECT_GT(progress.front(), 0.0f);
    EXPECT_LT(progress.front(), 0.9f);
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], progress[i - 1]);
    }
    EXPECT_EQ(progress.back(), 0.9f);
    // More than 10 of the 20 samples at 0.9 means at most nine were taken while the scene was
    // still being read.
    EXPECT_GT(std::count(progress.begin(), progress.end(), 0.9f), 10);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Home");
    EXPECT_NE(GameObject::Find("Manager"), nullptr);

    op->SetAllowSceneActivation(true);
    h->Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Failed());
    EXPECT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "LevelSelection");
    EXPECT_NE(GameObject::Find("15"), nullptr);
    EXPECT_EQ(GameObject::Find("Manager"), nullptr);
}

TEST_F(SceneTest, ABrokenSceneLeavesTheRunningOneAsItWas) {
    ASSERT_TRUE(h->LoadScene("Home"));
    Ref<GameObject> manager = GameObject::Find("Manager");
    SceneManager::LoadScene("Broken");
    h->Frame();
    EXPECT_TRUE(manager);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Home");
    // The path counts from 0: the first component of the second object names an unregistered type.
    EXPECT_TRUE(h->Log().Contains(LogLevel::Error,
                                  "Broken.json: /objects/1/components/0/component: unknown "
                                  "component type 'NoSuchComponent'"));
    EXPECT_TRUE(h->Log().Contains(LogLevel::Error, "Scene 'Broken' could not be loaded"));

    auto op = SceneManager::LoadSceneAsync("Broken");
    h->RunFrames(5);
    // A failed load also counts as done, so Failed() has to be asked as well.
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Failed());
    EXPECT_TRUE(manager);

    // A scene outside the build list is refused at the request itself: a null operation here,
    // false for index 17 of a list of four.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_FALSE(h->Rt().Scenes().RequestLoad(17));
    EXPECT_TRUE(h->Log().Contains(
        LogLevel::Error, "'Nowhere' couldn't be loaded because it is not in the build list"));
}

TEST_F(SceneTest, ReleasingAssetsIsSafeAtAnyTime) {
    ASSERT_TRUE(h->LoadScene("Level"));
    auto prefab = Resources::Load<Prefab>("Templates/Target");
    ASSERT_TRUE(prefab);
    const size_t cached = h->Rt().GetResources().CachedCount();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0u) << "someone still holds the template";
    // This was the holder that kept the template in use, so the next call can release it.
    prefab.reset();
    EXPECT_GE(Resources::UnloadUnusedAssets(), 1u);
    EXPECT_LT(h->Rt().GetResources().CachedCount(), cached);
    EXPECT_TRUE(Resources::ClearDownloadCache());
    // The running scene does not depend on the cache.
    h->RunFrames(2);
    EXPECT_NE(GameObject::Find("Target B"), nullptr);
    EXPECT_NE(Resources::Load<Prefab>("Templates/Target"), nullptr);
}

}  // namespace
}  // namespace engine::testing
