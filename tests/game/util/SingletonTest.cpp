/*
 * Covers how a singleton's instance is found, created, kept and refused once destroyed. Instance
 * searches the scene on first use, creates a surviving object if it finds none, and then keeps its
 * answer. Each test runs in a fresh harness, and whatever it places in the scene must be there
 * before the first read.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"
#include "game/util/Singleton.h"
#include "support/SceneHarness.h"

// Outside an anonymous namespace, so the type's full name reads plainly in messages.
namespace Korvex::Utility::testing {

using engine::LogLevel;

class Music final : public Singleton<Music> {};

// Reads the instance from its own creation step, which Instance itself may have started.
class Radio final : public Singleton<Radio> {
public:
    // Counts creations: if the read inside Awake started a second instance, this or the object
    // count would show it.
    int awakes = 0;
    Radio* seenInAwake = nullptr;
    void Awake() override {
        ++awakes;
        // Runs while the outer Instance call may still be creating this object, so it must already
        // yield this object.
        seenInAwake = Instance();
    }
};

namespace {

class SingletonTest : public ::testing::Test {
protected:
    // The harness is a fixture member, so it already exists when the type is registered here.
    void SetUp() override { engine::TypeRegistry::Get().Component<Music>("Music"); }
    engine::testing::SceneHarness h;
};

TEST_F(SingletonTest, MakesOneSurvivingInstanceWhenTheSceneHasNone) {
    Radio* first = Radio::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().Name(), "(singleton) Korvex::Utility::testing::Radio");
    EXPECT_TRUE(first->GetGameObject().SurvivesSceneChange());
    EXPECT_EQ(first->awakes, 1);
    EXPECT_EQ(first->seenInAwake, first);
    // A later read returns the kept object and adds no other.
    EXPECT_EQ(Radio::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<Radio>().size(), 1u);
    EXPECT_EQ(h.Log().Entries().size(), 0u);
}

TEST_F(SingletonTest, FindsTheOneInTheScene) {
    auto* placed = engine::GameObject::Create("Placed")->AddComponent<Music>();
    EXPECT_EQ(Music::Instance(), placed);
    EXPECT_FALSE(placed->GetGameObject().SurvivesSceneChange()) << "a found one is left as it is";
    EXPECT_EQ(engine::FindObjectsOfType<Music>().size(), 1u);
}

TEST(SingletonDuplicates, TwoInTheSceneGiveOneOfThemAndAnError) {
    engine::testing::SceneHarness h;
    engine::TypeRegistry::Get().Component<Music>("Music");
    auto* a = engine::GameObject::Create("A")->AddComponent<Music>();
    auto* b = engine::GameObject::Create("B")->AddComponent<Music>();
    Music* got = Music::Instance();
    // Which of the two is returned is left open; only the error and the later stability are fixed.
    EXPECT_TRUE(got == a || got == b);
    EXPECT_EQ(h.Log().Messages(LogLevel::Error),
              std::vector<std::string>{"[Singleton] Something went really wrong  - there should "
                                       "never be more than 1 singleton! Reopening the scene "
                                       "might fix it."});
    // Emptied so that a repeated search, which would report the duplicate again, shows up in the
    // log.
    h.Log().Clear();
    EXPECT_EQ(Music::Instance(), got) << "kept: no second search";
    EXPECT_EQ(h.Log().Entries().size(), 0u);
}

TEST(SingletonAfterDestroy, ReturnsNothingWithAWarningOnEveryRead) {
    // The second pass shows that the destroyed mark ends with its runtime; if it carried over, the
    // first read there would give null.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first runtime" : "a new runtime starts afresh");
        engine::testing::SceneHarness h;
        engine::TypeRegistry::Get().Component<Music>("Music");
        Music* m = Music::Instance();
        ASSERT_NE(m, nullptr);
        engine::Destroy(&m->GetGameObject());
        // Lets the requested destruction take effect before the instance is read again.
        h.Frame();
        const std::string warning =
            "[Singleton] Instance 'Korvex::Utility::testing::Music' already destroyed on "
            "application quit. Won't create again - returning null.";
        EXPECT_EQ(Music::Instance(), nullptr);
        EXPECT_EQ(Music::Instance(), nullptr);
        // Two reads, two warnings: the message is repeated, not given once.
        EXPECT_EQ(h.Log().CountOf(warning), 2);
        EXPECT_TRUE(engine::FindObjectsOfType<Music>().empty()) << "and makes none";
    }
}

}  // namespace
}  // namespace Korvex::Utility::testing
