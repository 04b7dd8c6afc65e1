/*
 * Checks the arithmetic of parent and child transforms, the parenting rules, and the notices sent
 * to observers. The expected values follow one convention: a yaw of 90 turns forward from +z to
 * +x, and a pitch of 90 turns it from +z down to -y. The fixture puts a Child under a Parent in a
 * fresh world, and tests add further objects. No frame is run between a write and its check, so a
 * change has to reach the whole branch at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Objects.h"
#include "engine/core/TransformObserver.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// Compares axis by axis with an absolute tolerance, since turns by 90 or 180 degrees leave small
// rounding errors where the expected value is a whole number.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class TransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<SceneHarness>();
        parent = &GameObject::Create("Parent")->GetTransform();
        child = &GameObject::Create("Child")->GetTransform();
        child->SetParent(parent);
    }
    std::unique_ptr<SceneHarness> h;
    Transform* parent = nullptr;
    Transform* child = nullptr;
};

TEST_F(TransformTest, WorldValuesFollowTheParent) {
    parent->SetPosition({10, 0, 0});
    parent->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    // (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then shifted by the parent's (10, 0,
    // 0).
    child->SetLocalPosition({0, 0, 1});
    // The parent's forward is the world's right; its scale doubles the offset.
    ExpectNear(child->Position(), {12, 0, 0});
    ExpectNear(child->Forward(), {1, 0, 0});
    ExpectNear(child->LossyScale(), {2, 2, 2});

    // Changes above are seen below at once.
    parent->SetPosition({0, 5, 0});
    ExpectNear(child->Position(), {2, 5, 0});

    // Seen from the parent the offset is (0, 0, -4). Undoing the yaw makes it (4, 0, 0), and
    // dividing by the scale gives (2, 0, 0).
    child->SetPosition({0, 5, -4});
    ExpectNear(child->LocalPosition(), {2, 0, 0});
    ExpectNear(child->InverseTransformPoint(child->TransformPoint({1, 2, 3})), {1, 2, 3});
    // Directions are only turned, vectors are turned and scaled, and neither takes on the parent's
    // position.
    ExpectNear(parent->TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent->TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    parent->SetPosition({0, 0, 10});
    parent->SetRotation(Quaternion::Euler(0, 180, 0));
    Transform* loose = &GameObject::Create("Loose")->GetTransform();
    loose->SetPosition({1, 2, 3});
    // The world offset from the parent is (1, 2, -7); undoing the half turn flips x and z, which
    // gives the local (-1, 2, 7).
    loose->SetParent(parent, true);
    ExpectNear(loose->Position(), {1, 2, 3});
    ExpectNear(loose->LocalPosition(), {-1, 2, 7});

    loose->SetParent(nullptr, false);
    // The local values stay, so it moves.
    ExpectNear(loose->Position(), {-1, 2, 7});
    EXPECT_EQ(loose->Parent(), nullptr);
    EXPECT_NE(std::find(h->GetWorld().Roots().begin(), h->GetWorld().Roots().end(),
                        &loose->GetGameObject()),
              h->GetWorld().Roots().end());
}

TEST_F(TransformTest, RotateInOwnOrWorldAxes) {
    // Columns: first turn, second turn, space of both, expected forward.
    struct Case {
        Vector3 first, second;
        Space space;
        Vector3 forward;
    };
    // The last row in steps: the roll turns about forward itself and leaves it at +z, then the yaw
    // about the world's up takes it to +x.
    const Case cases[] = {
        {{0, 90, 0}, {90, 0, 0}, Space::Self, {0, -1, 0}},  // yaw, then pitch about the new right
        {{0, 90, 0}, {90, 0, 0}, Space::World, {1, 0, 0}},  // pitch about the world x leaves +x
        {{0, 0, 90}, {0, 90, 0}, Space::Self, {0, 1, 0}},   // roll, then yaw about the new up
        {{0, 0, 90}, {0, 90, 0}, Space::World, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Transform* t = &GameObject::Create("T")->GetTransform();
        t->Rotate(c.first, c.space);
        t->Rotate(c.second, c.space);
        ExpectNear(t->Forward(), c.forward);
    }
    Transform* t = &GameObject::Create("Axis")->GetTransform();
    t->Rotate(Vector3::Up(), 90.0f, Space::Self);
    ExpectNear(t->Forward(), {1, 0, 0});
    // The object sits on the pivot, so it only turns: a second 90 degrees takes forward from +x to
    // -z.
    t->RotateAround({0, 0, 0}, Vector3::Up(), 90.0f);
    ExpectNear(t->Forward(), {0, 0, -1});
    t->SetPosition({0, 0, 5});
    t->LookAt(Vector3::Zero());
    ExpectNear(t->Forward(), {0, 0, -1});
    // Without a space argument the move follows the object's own axes: forward is -z, so z goes
    // from 5 to 4, where world axes would give 6.
    t->Translate({0, 0, 1});
    ExpectNear(t->Position(), {0, 0, 4});
}

TEST_F(TransformTest, HierarchyQueries) {
    Transform* grandchild = &GameObject::Create("Hand")->GetTransform();
    grandchild->SetParent(child);
    Transform* second = &GameObject::Create("Second")->GetTransform();
    second->SetParent(parent);
    EXPECT_EQ(&grandchild->Root(), parent);
    EXPECT_EQ(parent->ChildCount(), 2);
    EXPECT_EQ(parent->GetChild(1), second);
    // Valid indices are 0 and 1; past either end the answer is null.
    EXPECT_EQ(parent->GetChild(2), nullptr);
    EXPECT_EQ(parent->GetChild(-1), nullptr);
    EXPECT_EQ(parent->Find("Child/Hand"), grandchild);
    EXPECT_EQ(parent->Find("Hand"), nullptr) << "a bare name looks only at direct children";
    EXPECT_TRUE(grandchild->IsChildOf(*parent));
    EXPECT_FALSE(parent->IsChildOf(*grandchild));
    second->SetAsFirstSibling();
    EXPECT_EQ(parent->GetChild(0), second);
    EXPECT_EQ(child->GetSiblingIndex(), 1);

    // A loop is refused and changes nothing.
    parent->SetParent(grandchild);
    EXPECT_EQ(parent->Parent(), nullptr);
    EXPECT_TRUE(h->Log().Contains(LogLevel::Error, "own descendant"));

    // The search begins at the object itself, so a leaf finds one Transform and the parent four:
    // its own, Child, Hand and Second.
    EXPECT_EQ(parent->GetGameObject().GetComponentInChildren<Transform>(), parent);
    EXPECT_EQ(grandchild->GetGameObject().GetComponentsInChildren<Transform>().size(), 1u);
    EXPECT_EQ(parent->GetGameObject().GetComponentsInChildren<Transform>().size(), 4u);
}

// Writes what it hears as "<object>:pose" or "<object>:layer".
class ChangeLog final : public TransformObserver {
public:
    void OnTransformChanged(Transform& t, Change change) override {
        heard.push_back(t.Name() + (change == Change::Pose ? ":pose" : ":layer"));
    }
    // Hands out the lines and leaves the list empty, so each case is compared with what it alone
    // caused.
    std::vector<std::string> Take() { return std::exchange(heard, {}); }
    std::vector<std::string> heard;
};

TEST_F(TransformTest, ObserversHearOfEveryChangeToTheirWorldPoseAndLayer) {
    using Lines = std::vector<std::string>;
    Transform* grandchild = &GameObject::Create("Grandchild")->GetTransform();
    grandchild->SetParent(child);
    Transform* sibling = &GameObject::Create("Sibling")->GetTransform();
    sibling->SetParent(parent);
    Transform* other = &GameObject::Create("Other")->GetTransform();
    // The log is a local that dies before the fixture's harness; the test takes it off both
    // transforms before it ends.
    ChangeLog log;
    grandchild->AddObserver(log);
    child->AddObserver(log);

    // The rows run in order on one hierarchy and build on each other: once "a new parent" has put
    // Child under Other, moves of Other are heard and those of Parent are not. Reordering them
    // changes what is heard.
    struct Case {
        const char* what;
        std::function<void()> change;
        Lines heard;
    };
    // Columns: the change, what the observer of Child and Grandchild hears, in order.
    const Case cases[] = {
        {"own move",
         [&] {
             grandchild->SetLocalPosition({1, 0, 0});
         },
         {"Grandchild:pose"}},
        {"own turn",
         [&] { child->SetRotation(Quaternion::Euler(0, 30, 0)); },
         {"Child:pose", "Grandchild:pose"}},
        {"own scale",
         [&] {
             grandchild->SetLocalScale({2, 2, 2});
         },
         {"Grandchild:pose"}},
        {"a parent's move",
         [&] {
             parent->Translate({0, 1, 0});
         },
         {"Child:pose", "Grandchild:pose"}},
        {"a parent's scale",
         [&] {
             parent->SetLocalScale({3, 3, 3});
         },
         {"Child:pose", "Grandchild:pose"}},
        {"a new parent", [&] { child->SetParent(other); }, {"Child:pose", "Grandchild:pose"}},
        {"the new parent's move",
         [&] {
             other->SetPosition({5, 0, 0});
         },
         {"Child:pose", "Grandchild:pose"}},
        {"the old parent's move",
         [&] {
             // A real move, from (0, 1, 0) back to the origin; it goes unheard because Child no
             // longer hangs here.
             parent->SetPosition({0, 0, 0});
         },
         {}},
        {"an unobserved sibling's move",
         [&] {
             sibling->SetPosition({1, 1, 1});
         },
         {}},
        {"a layer", [&] { grandchild->GetGameObject().SetLayer(9); }, {"Grandchild:layer"}},
        {"the same layer again", [&] { grandchild->GetGameObject().SetLayer(9); }, {}},
        {"a parent's layer", [&] { other->GetGameObject().SetLayer(4); }, {}},
        {"no parent", [&] { child->SetParent(nullptr); }, {"Child:pose", "Grandchild:pose"}},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(log.Take(), c.heard) << c.what;
    }

    // A removed observer hears nothing more; the other one still does.
    child->RemoveObserver(log);
    // Grandchild's world pose depends on Child, so its own registration still reports the move.
    child->SetPosition({0, 2, 0});
    EXPECT_EQ(log.Take(), (Lines{"Grandchild:pose"}));
    grandchild->RemoveObserver(log);
    child->SetPosition({0, 3, 0});
    grandchild->GetGameObject().SetLayer(0);
    EXPECT_TRUE(log.Take().empty());
}

}  // namespace
}  // namespace engine::testing
