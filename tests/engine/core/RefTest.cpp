/*
 * Checks both sides of reading through a Ref. A handle that is empty, or whose object was
 * destroyed, gives null plus one assertion with its own wording, while a live handle gives its
 * object and no assertion. AssertCapture collects the messages during each read, so the test can
 * go on and compare them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "support/AssertCapture.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

TEST(RefTest, ReachingThroughAnEmptyHandleStopsAtTheAssertionInCheckedBuilds) {
#if !ENGINE_CHECKED
    GTEST_SKIP() << "handles are checked only in builds with assertions (debug, sanitizers)";
#else
    SceneHarness h;
    GameObject* go = GameObject::Create("Gone");
    Ref<GameObject> gone(go);
    Ref<GameObject> never;
    // The frame run after Destroy gives the world its chance to remove the object before the
    // handle is read.
    h.GetWorld().Destroy(go);
    h.Frame();
    // Columns: the handle, part of what the assertion says.
    struct Case {
        const Ref<GameObject>* ref;
        std::string message;
    };
    const Case cases[] = {
        {&gone, "reached through a Ref whose object was destroyed; test the Ref first"},
        {&never, "reached through an empty Ref; test the Ref first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        AssertCapture asserts;
        // Calling the operator by name yields the raw pointer for comparison; naming a member
        // after the arrow would go through null.
        EXPECT_EQ(c.ref->operator->(), nullptr);
        EXPECT_NE(asserts.Only().find(c.message), std::string::npos) << asserts.Only();
    }
#endif
}

// A live handle reads its object without any assertion, in every build.
TEST(RefTest, ALiveHandleReachesItsObjectQuietly) {
    SceneHarness h;
    GameObject* go = GameObject::Create("Here");
    Ref<GameObject> ref(go);
    AssertCapture asserts;
    EXPECT_EQ(ref->Name(), "Here");
    EXPECT_EQ(&*ref, go);
    EXPECT_TRUE(asserts.Messages().empty());
}

}  // namespace
}  // namespace engine::testing
