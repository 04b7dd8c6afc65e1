/*
 * Runs the navigation module inside a scene harness and checks baking, path planning, agent
 * movement and mesh queries on template scenes. Each test gets a new harness with the arena
 * already spawned, adds agents, then steps frames and reads the outcome from the agent, the
 * object's transform, the log or the static NavMesh queries. Requests and results are separate in
 * time: a destination is accepted at once, but its path is planned in later frames, so tests step
 * at least one frame before relying on a path. Distances are compared with slack for the voxel
 * size of the bake and for braking.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationModule.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// "Templates/Arena": 20 x 20 m of ground with a wall 12 m long and 3 m high across the middle
// (x from -6 to 6 at z = 0), a crate with a rigid body, a trigger volume and a box the bake is
// told to ignore. Agents are 0.5 m in radius, so the mesh ends 0.5 m inside the edges.
class NavigationTest : public ::testing::Test {
protected:
    // The types are registered before the template that is built from them is spawned. The harness
    // takes ownership of the module, and nav is only a borrowed pointer, set when the setup
    // callback runs. A failed assertion here makes GoogleTest skip the test body, so the tests can
    // use arena without checking it.
    void SetUp() override {
        RegisterPhysicsTypes(TypeRegistry::Get());
        RegisterNavigationTypes(TypeRegistry::Get());
        HarnessOptions o;
        o.contentDir = NAV_TEST_CONTENT;
        o.setup = [this](Runtime& rt) {
            nav =
                static_cast<NavigationModule*>(&rt.AddModule(std::make_unique<NavigationModule>()));
        };
        h = std::make_unique<SceneHarness>(std::move(o));
        arena = h->Spawn("Templates/Arena");
        ASSERT_NE(arena, nullptr);
    }
    // The position is set before the component is added, so the agent starts out at `at` and not
    // at the origin.
    NavMeshAgent* Agent(Vector3 at, const char* name = "Agent") {
        GameObject* go = GameObject::Create(name);
        go->GetTransform().SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    // Height is ignored. The bounds are those of the wall itself, not of the wider strip that the
    // bake leaves free around it.
    static bool InsideWall(Vector3 p) { return std::fabs(p.x) < 6.0f && std::fabs(p.z) < 0.3f; }

    std::unique_ptr<SceneHarness> h;
    NavigationModule* nav = nullptr;
    GameObject* arena = nullptr;
};

TEST_F(NavigationTest, TheBakeTakesStaticCollidersOnly) {
    // Columns: a point on the ground, whether the mesh covers it.
    const std::pair<Vector3, bool> cases[] = {
        {{3, 0, -5}, true},   // open ground
        {{0, 0, 0}, false},   // under the wall
        {{7, 0, 7}, true},    // under the crate, which moves
        {{-7, 0, -7}, true},  // inside the trigger volume
        {{7, 0, -7}, true},   // under the box the bake ignores
    };
    for (const auto& [p, covered] : cases) {
        NavMeshHit hit;
        // The search radius must stay small: the mesh begins about 0.8 m from the middle of the
        // wall, so a radius of 1 would find it from the origin and hide the gap.
        EXPECT_EQ(NavMesh::SamplePosition(p, hit, 0.3f), covered) << p.x << ", " << p.z;
    }
    ASSERT_NE(nav->CurrentMesh(), nullptr);
    EXPECT_EQ(nav->BakeCount(), 1u);
}

TEST_F(NavigationTest, AnAgentWalksAroundTheWallToItsDestination) {
    NavMeshAgent* agent = Agent({0, 0, -6});
    ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
    EXPECT_TRUE(agent->PathPending());
    // Infinity keeps code that waits for a small remaining distance from taking an unplanned path
    // for an arrival.
    EXPECT_TRUE(std::isinf(agent->RemainingDistance())) << "still being planned";
    h->Frame();
    ASSERT_TRUE(agent->HasPath());
    // The straight line is 12 m. Going by the wall's end at x = 6 takes at least 2 * sqrt(36 +
    // 36), about 17 m, so 14 tells the two apart.
    EXPECT_GT(agent->RemainingDistance(), 14.0f) << "round the wall, not through it";

    float widest = 0.0f;
    bool facedItsWay = false;
    // The predicate also does the observing: each call checks the position and updates widest and
    // facedItsWay, which are judged after the loop. Arrival needs a short distance and almost no
    // speed, so an agent still rolling in does not count.
    const bool arrived = h->RunUntil(
        [&] {
            const Vector3 p = agent->GetTransform().Position();
            EXPECT_FALSE(InsideWall(p)) << p.x << ", " << p.z;
            widest = std::max(widest, std::fabs(p.x));
            const Vector3 v = agent->Velocity();
            // Facing is only judged above 2 m/s, where the direction of the velocity means
            // something. A dot product of 0.95 allows about 18 degrees between the two.
            if (v.Magnitude() > 2.0f &&
                Vector3::Dot(agent->GetTransform().Forward(), v.Normalized()) > 0.95f) {
                facedItsWay = true;
            }
            return agent->RemainingDistance() < 0.1f && agent->Velocity().Magnitude() < 0.05f;
        },
        1200);
    ASSERT_TRUE(arrived);
    EXPECT_GE(widest, 6.0f);
    EXPECT_TRUE(facedItsWay) << "the object turns to where it walks";
    EXPECT_LT(Vector3::Distance(agent->GetTransform().Position(), {0, 0, 6}), 0.15f);
    // While the agent drives the object, the transform and the simulated position have to agree.
    EXPECT_EQ(agent->GetTransform().Position(), agent->NextPosition());
}

TEST_F(NavigationTest, AStoppedAgentHaltsAndKeepsItsDestination) {
    NavMeshAgent* agent = Agent({-8, 0, -8});
    agent->SetDestination({8, 0, -8});
    h->RunFrames(60);
    ASSERT_GT(agent->Velocity().Magnitude(), 3.0f);
    agent->SetIsStopped(true);
    h->RunFrames(60);
    // Taken only after 60 frames of braking; the 30 frames that follow then show that the agent
    // does not creep.
    const Vector3 held = agent->GetTransform().Position();
    EXPECT_LT(agent->Velocity().Magnitude(), 1e-3f);
    h->RunFrames(30);
    EXPECT_LT(Vector3::Distance(agent->GetTransform().Position(), held), 1e-3f);
    // The destination is at x = 8, so this rules out that the agent stands still merely because it
    // has arrived.
    EXPECT_LT(held.x, 7.0f) << "it stopped short";
    EXPECT_TRUE(agent->HasPath());

    agent->SetIsStopped(false);
    // No new SetDestination call: the path kept through the stop has to be enough to resume.
    ASSERT_TRUE(h->RunUntil([&] { return agent->RemainingDistance() < 0.1f; }, 600));
}

TEST_F(NavigationTest, WithUpdatePositionOffTheObjectMovesOnlyWhenCodeMovesIt) {
    NavMeshAgent* agent = Agent({-8, 0, -8});
    h->Frame();
    agent->SetUpdatePosition(false);
    // Read after a frame, so that any small shift from placing the agent on the mesh is already
    // included.
    const Vector3 start = agent->GetTransform().Position();
    agent->SetDestination({8, 0, -8});
    h->RunFrames(60);
    EXPECT_EQ(agent->GetTransform().Position(), start) << "the object stays";
    EXPECT_GT(agent->NextPosition().x, start.x + 2.0f) << "the agent walks on";

    agent->GetTransform().SetPosition(agent->NextPosition());
    // Serves as the mark for the next frame: the agent must go on from here and not be reset by
    // the write to the transform.
    const Vector3 moved = agent->NextPosition();
    h->Frame();
    EXPECT_GT(agent->NextPosition().x, moved.x) << "moving the object does not move the agent back";

    h->RunFrames(10);
    agent->SetUpdatePosition(true);
    // No frame is run in between: switching the update back on has to bring the object to the
    // agent at once, although the agent walked ahead for 10 frames.
    EXPECT_EQ(agent->GetTransform().Position(), agent->NextPosition());
}

TEST_F(NavigationTest, CodeThatMovesTheObjectOfAMovingAgentTakesTheAgentAlong) {
    NavMeshAgent* agent = Agent({-8, 0, -8});
    agent->SetDestination({8, 0, -8});
    h->RunFrames(10);
    // The opposite of the test above: with position updates on, a write to the transform counts as
    // a teleport, here to the other side of the wall's line. The path from the old place is
    // useless then, yet the destination has to survive.
    agent->GetTransform().SetPosition({-8, 0, 8});
    h->Frame();
    EXPECT_LT(Vector3::Distance(agent->NextPosition(), {-8, 0, 8}), 0.3f);
    EXPECT_LT(Vector3::Distance(agent->Destination(), {8, 0, -8}), 0.2f) << "still heading there";
    ASSERT_TRUE(h->RunUntil([&] { return agent->RemainingDistance() < 0.1f; }, 1200));
    EXPECT_LT(Vector3::Distance(agent->GetTransform().Position(), {8, 0, -8}), 0.15f);
}

TEST_F(NavigationTest, ADestinationOffTheMeshBecomesTheNearestPointOnIt) {
    NavMeshAgent* agent = Agent({0, 0, -6});
    // The point lies 20 m beyond the ground's edge at x = 10, yet the call succeeds. The corrected
    // destination can be read immediately, before any frame.
    ASSERT_TRUE(agent->SetDestination({30, 0, -5}));
    const Vector3 d = agent->Destination();
    // The mesh's edge: the ground's, inset by the agent's radius and at most a voxel more.
    EXPECT_GT(d.x, 9.0f);
    EXPECT_LE(d.x, 9.5f + 1e-3f);
    EXPECT_NEAR(d.z, -5.0f, 0.2f);
    EXPECT_NEAR(d.y, 0.0f, 0.2f);
    NavMeshHit hit;
    // The sample point is 0.2 m beyond d and the search reaches 0.1 m, so it could only hit if the
    // mesh went on past d.
    EXPECT_FALSE(NavMesh::SamplePosition(d + Vector3(0.2f, 0, 0), hit, 0.1f))
        << "nothing further out";
    ASSERT_TRUE(h->RunUntil([&] { return agent->RemainingDistance() < 0.1f; }, 600));
    EXPECT_LT(Vector3::Distance(agent->GetTransform().Position(), d), 0.15f);
}

TEST_F(NavigationTest, AnAgentFarFromTheMeshReportsOffMeshInsteadOfFailing) {
    NavMeshAgent* agent = Agent({0, 30, 0});
    h->Frame();
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_TRUE(h->Log().Contains(LogLevel::Warning, "not close enough to the NavMesh"));
    EXPECT_FALSE(agent->SetDestination({0, 0, 6}));
    // Repeated on purpose: both calls must fail, but the message may appear in the log only once.
    EXPECT_FALSE(agent->SetDestination({0, 0, 6}));
    EXPECT_EQ(h->Log().CountOf(
                  "\"SetDestination\" can only be called on an active agent that has been placed "
                  "on a NavMesh."),
              1);
    // Zero here, unlike the infinity of a path still being planned, so a small remaining distance
    // alone does not prove an arrival.
    EXPECT_EQ(agent->RemainingDistance(), 0.0f);
    EXPECT_EQ(agent->Velocity(), Vector3::Zero());
    h->RunFrames(5);
    EXPECT_EQ(agent->GetTransform().Position(), Vector3(0, 30, 0)) << "left where it was";

    // Warp takes effect without a frame, and the agent accepts destinations right afterwards.
    EXPECT_TRUE(agent->Warp({0, 0, -6}));
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({3, 0, -6}));
}

TEST_F(NavigationTest, ManyNewDestinationsInOneFrameArePlannedOverSeveralFrames) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 70; ++i) {
        // A grid of 14 columns and 5 rows, from (-8, -9) to (7.6, -4.2) in x and z. The spacing of
        // 1.2 m leaves room between agents 0.3 m in radius.
        NavMeshAgent* a = Agent({-8.0f + static_cast<float>(i % 14) * 1.2f, 0.0f,
                                 -9.0f + static_cast<float>(i / 14) * 1.2f});
        a->SetRadius(0.3f);
        agents.push_back(a);
    }
    h->Frame();
    for (NavMeshAgent* a : agents) {
        ASSERT_TRUE(a->IsOnNavMesh()) << "the crowd grows past its first size";
        // The last two rows aim at z = 10.6 and 11.8, past the mesh's edge near 9.5, and so rely
        // on the destination being moved to the nearest point.
        a->SetDestination(a->NextPosition() + Vector3(0, 0, 16));
    }
    h->Frame();
    int pending = 0;
    for (NavMeshAgent* a : agents) {
        pending += a->PathPending() ? 1 : 0;
    }
    // More than half must still be waiting, so the bound holds for any per-frame budget below 35
    // paths; 30 further frames must then be enough for all of them.
    EXPECT_GT(pending, 35) << "one frame plans only a few of them";
    h->RunFrames(30);
    for (NavMeshAgent* a : agents) {
        EXPECT_TRUE(a->HasPath());
    }
}

TEST_F(NavigationTest, TheBakeOfATemplateIsReusedWhenItLoadsAgain) {
    ASSERT_NE(nav->CurrentMesh(), nullptr);
    // Kept to compare addresses later: a reused bake has to be the same object, so the data must
    // outlive the surface that is destroyed next.
    const NavMeshData* first = nav->CurrentMesh();
    Destroy(arena);
    h->Frame();
    EXPECT_EQ(nav->CurrentMesh(), nullptr) << "no surface, no mesh";
    // Created while there is no mesh at all. It is left alone until the arena returns, to show
    // that it gets placed without a call to Warp.
    NavMeshAgent* agent = Agent({0, 0, -6});
    h->Frame();
    EXPECT_FALSE(agent->IsOnNavMesh());

    arena = h->Spawn("Templates/Arena");
    h->Frame();
    EXPECT_EQ(nav->BakeCount(), 1u) << "the same template at the same place: no second bake";
    EXPECT_EQ(nav->CurrentMesh(), first);
    EXPECT_TRUE(agent->IsOnNavMesh()) << "waiting agents are put on the new mesh";

    // The old arena goes and the yard comes with no frame in between, so a single frame has to
    // settle both changes.
    Destroy(arena);
    h->Spawn("Templates/Yard");
    h->Frame();
    EXPECT_EQ(nav->BakeCount(), 2u);
    NavMeshHit hit;
    // These two points tell the meshes apart: (8, 0, 8) is open ground in the arena, and the
    // origin lies under its wall. Had the old mesh stayed in use, both checks would fail.
    EXPECT_FALSE(NavMesh::SamplePosition({8, 0, 8}, hit, 0.5f)) << "the yard is smaller";
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f));
}

TEST_F(NavigationTest, ARayOverTheMeshStopsAtTheWall) {
    NavMeshHit hit;
    // True means that the ray was blocked before its end, and hit then holds the place where it
    // stopped.
    EXPECT_TRUE(NavMesh::Raycast({0, 0, -5}, {0, 0, 5}, hit));
    // Half the wall's thickness, 0.3 m, plus the radius of 0.5 m gives 0.8 m; the tolerance covers
    // the rounding to voxels.
    EXPECT_NEAR(hit.position.z, -0.8f, 0.2f) << "the wall's face, inset by the agent's radius";
    EXPECT_FALSE(NavMesh::Raycast({-8, 0, -5}, {-8, 0, 5}, hit)) << "past the wall's end";
}

}  // namespace
}  // namespace engine::testing
