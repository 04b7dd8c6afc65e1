/*
 * Checks the authored content of the scenes instead of playing it: targets, bottle effects, input
 * bindings and window layouts. The range tests loop over the levels, restart the game, let
 * SpawnLevel enter the level, then read tags, colliders and bounds from the live objects. Below
 * flattens an object tree and serves both the target budget and the binding scan. Raycasts and
 * bounds need colliders that are already in the physics world, so SpawnLevel steps a frame before
 * it returns. Object paths and child order are part of what is tested, so renaming or reordering
 * scene objects can fail these tests.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "GameFlow.h"
#include "engine/animation/Animation.h"
#include "engine/core/ComponentType.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/level/LevelPick.h"
#include "game/level/Level_info.h"

namespace range::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

// Every object below `root` (itself included), shown or hidden.
std::vector<GameObject*> Below(GameObject& root) {
    // The result doubles as the work queue: children are appended behind the object being visited,
    // which gives breadth-first order.
    std::vector<GameObject*> out{&root};
    // Indexed, with the size read anew on each pass, because the body appends to the vector;
    // push_back may reallocate, which would invalidate the iterators of a range-based loop.
    for (size_t i = 0; i < out.size(); ++i) {
        for (engine::Transform* child : out[i]->GetTransform().Children()) {
            out.push_back(&child->GetGameObject());
        }
    }
    return out;
}

// Exact match on the four target tags. A fifth kind would have to be added here and to the
// expected set at the end of the budget test.
bool IsTargetTag(const std::string& tag) {
    return tag == "Target" || tag == "Target2" || tag == "Target3" || tag == "Target4";
}

class Content : public GameFlow {
protected:
    // The level scene on level `n`: its range is the only geometry there.
    GameObject* SpawnLevel(int n) {
        EnterLevel(n);
        game->Frame();  // the colliders have joined the physics world
        // Null when the level scene has no controller or the controller holds no range, so callers
        // assert on the result before walking it.
        return Man() ? Man()->level.Get() : nullptr;
    }
};

TEST_F(Content, EachRangeHoldsExactlyItsBudgetOfWellFormedTargets) {
    // Both sets live outside the level loop because they compare levels with each other: one
    // gathers the kinds used anywhere, the other the layouts met so far.
    std::set<std::string> kindsUsed;
    std::set<std::vector<int>> layouts;
    for (int n = 1; n <= Level_info::kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Restart();
        GameObject* level = SpawnLevel(n);
        ASSERT_NE(level, nullptr);
        int counted = 0;
        std::map<std::string, int> kinds;
        std::vector<int> layout;
        for (GameObject* go : Below(*level)) {
            const bool tagged = IsTargetTag(go->Tag());
            auto* marker = go->GetComponent<Coll_target>();
            // Fails in both directions: a tagged object without a marker, and a marker on an
            // object without a target tag.
            EXPECT_EQ(tagged, marker != nullptr) << go->Name() << ": tag and marker go together";
            if (!marker) {
                continue;
            }
            ++counted;
            ++kinds[go->Tag()];
            kindsUsed.insert(go->Tag());
            EXPECT_FALSE(marker->iscoll);
            EXPECT_NE(go->GetComponent<engine::Collider>(), nullptr) << go->Name() << " can be hit";
            const Vector3 p = go->GetTransform().Position();
            // Packs the ground position into one integer, with x in tenths and z in thousandths: x
            // = 1.5 and z = 20.3 give 15 + 20300 = 20315. Height is left out, so ranges that
            // differ only in the height of their targets count as the same layout.
            layout.push_back(static_cast<int>(std::lround(p.x * 10 + p.z * 1000)));
            auto* animation = go->GetComponent<engine::Animation>();
            // A Target3 must be animated, a Target only if its marker says so. The null check is
            // an ASSERT because the next lines dereference the animation.
            if (go->Tag() == "Target3" || (go->Tag() == "Target" && marker->isanim)) {
                ASSERT_NE(animation, nullptr) << go->Name();
                EXPECT_TRUE(animation->clip) << go->Name();
                EXPECT_TRUE(animation->IsPlaying()) << go->Name() << " moves by itself";
            }
            if (go->Tag() == "Target") {
                // Closes the case the block above lets through: a Target that has an Animation
                // while its marker says it has none.
                EXPECT_EQ(marker->isanim, animation != nullptr) << go->Name();
            }
            if (go->Tag() == "Target2") {
                // The parent is what may turn when a Target2 is hit; the falling test further down
                // follows it without a null check.
                EXPECT_NE(go->GetTransform().Parent(), nullptr) << go->Name();
            }
            if (go->Tag() == "Target4") {
                auto* renderer = go->GetComponent<engine::MeshRenderer>();
                ASSERT_NE(renderer, nullptr) << go->Name();
                const std::string material = renderer->GetMaterial()->Name();
                EXPECT_TRUE(material == "BP_general_color_1 (Instance)" ||
                            material == "BP_general_color_2 (Instance)" ||
                            material == "BP_general_color_3 (Instance)")
                    << go->Name() << ": " << material;
            }
        }
        EXPECT_EQ(counted, Level_info::Budget(n)->targets);
        // For whole numbers this means targets <= bullets: 5 targets with 5 bullets pass (5 < 6),
        // 5 targets with 4 bullets fail (5 < 5).
        EXPECT_LT(Level_info::Budget(n)->targets, Level_info::Budget(n)->bullets + 1)
            << "one bullet per target at least";
        // Sorting makes the comparison independent of the order in which the tree lists its
        // targets; the same positions in another order are still the same layout.
        std::sort(layout.begin(), layout.end());
        // The insertion reports false when an earlier level already stored an equal layout.
        EXPECT_TRUE(layouts.insert(layout).second) << "no two ranges share a layout";
    }
    EXPECT_EQ(kindsUsed, (std::set<std::string>{"Target", "Target2", "Target3", "Target4"}));
}

// From the firing line (eye height 1.6 m) a straight shot reaches every target: some point of
// its collider's upper part is in plain view.
TEST_F(Content, EveryTargetCanBeHitFromTheFiringLine) {
    const Vector3 eye{0.0f, 1.6f, 0.0f};
    for (int n = 1; n <= Level_info::kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Restart();
        GameObject* level = SpawnLevel(n);
        ASSERT_NE(level, nullptr);
        for (Coll_target* target : Targets()) {
            auto* collider = target->GetGameObject().GetComponent<engine::Collider>();
            const engine::Bounds b = collider->GetBounds();
            bool seen = false;
            std::string blocker = "nothing";
            // Fractions of the height of the collider's bounding box, aimed at its centre in x and
            // z: a box from y = 1.0 to y = 2.0 is tried at 1.5, 1.65 and 1.8. One clear line is
            // enough.
            for (float up : {0.5f, 0.65f, 0.8f}) {
                const Vector3 aim{b.center.x, b.Min().y + (b.Max().y - b.Min().y) * up, b.center.z};
                // Declared anew for each try, so a ray that meets nothing leaves no collider from
                // the previous height behind.
                engine::RaycastHit hit;
                // Hitting something is not enough: the collider that is hit must be the target's
                // own, otherwise another object stands in the way.
                if (engine::Physics::Raycast(eye, (aim - eye).Normalized(), hit, 100.0f) &&
                    hit.collider.Get() == collider) {
                    seen = true;
                    break;
                }
                // Kept for the failure message. It names the last object that stopped a ray and
                // stays "nothing" if all three rays missed.
                if (hit.collider) {
                    blocker = hit.collider->GetGameObject().Name();
                }
            }
            EXPECT_TRUE(seen) << target->GetGameObject().Name() << " is covered by " << blocker;
        }
    }
}

// A hit turns a steel target (a plate, or a mover once it has stopped) by -90 degrees about its
// own x axis, and a hinged wooden plate's parent likewise: each must fall away from the shooter,
// and what is seen of it must hang below the turned object, so that the fall can be shown.
TEST_F(Content, HitTargetsFallAwayFromTheShooterAndAreSeenFalling) {
    for (int n = 1; n <= Level_info::kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Restart();
        GameObject* level = SpawnLevel(n);
        ASSERT_NE(level, nullptr);
        for (Coll_target* target : Targets()) {
            GameObject& go = target->GetGameObject();
            // Stays null for targets that this test does not turn: bottles (Target4), and a
            // Target2 whose parent is itself a root and so counts as not hinged.
            engine::Transform* turned = nullptr;
            if (go.Tag() == "Target" || go.Tag() == "Target3") {
                turned = &go.GetTransform();
            } else if (go.Tag() == "Target2" && go.GetTransform().Parent()->Parent()) {
                // The hinge turns, not the plate. The plate's own collider is still the one
                // measured below, since it is carried along by its parent.
                turned = go.GetTransform().Parent();
            }
            if (!turned) {
                continue;
            }
            // Together with the child count below, this keeps the turned object a bare pivot with
            // something attached to it.
            EXPECT_EQ(turned->GetGameObject().GetComponent<engine::MeshRenderer>(), nullptr)
                << turned->Name() << ": its looks belong on its children";
            EXPECT_GT(turned->ChildCount(), 0) << turned->Name();
            // Must be read before the rotation, as the test compares the same collider's centre in
            // both poses.
            const Vector3 before = go.GetComponent<engine::Collider>()->GetBounds().center;
            // Something hanging 0.5 below an upright pivot swings to about 0.5 farther along z,
            // well past the 0.1 margin checked below. Something standing above the pivot would
            // swing towards the shooter and fail.
            turned->Rotate(Vector3{-90.0f, 0.0f, 0.0f});
            // No frame runs between the rotation and the second reading, so the new pose has to be
            // handed to the physics world explicitly; otherwise the bounds could still be those of
            // the old pose.
            engine::Physics::SyncTransforms();
            const Vector3 after = go.GetComponent<engine::Collider>()->GetBounds().center;
            EXPECT_GT(after.z, before.z + 0.1f) << go.Name() << " falls backwards";
        }
    }
}

TEST_F(Content, BottleEffectsShatterAndGo) {
    for (const char* colour : {"Red", "Green", "Blue"}) {
        SCOPED_TRACE(colour);
        GameObject* effect = game->Scene().Spawn(std::string("BottleHit/") + colour);
        ASSERT_NE(effect, nullptr);
        // The effect is expected to destroy itself, which would leave the raw pointers dangling.
        // This reference turns false instead, so it is the one to test after the two seconds;
        // effect and particles must not be touched by then.
        engine::Ref<GameObject> alive = effect;
        auto* particles = effect->GetComponent<engine::ParticleSystem>();
        ASSERT_NE(particles, nullptr);
        game->RunFrames(2);
        EXPECT_TRUE(particles->IsPlaying());
        EXPECT_GT(particles->ParticleCount(), 10);
        game->RunSeconds(2.0);
        EXPECT_FALSE(alive) << "gone once its shards have fallen";
    }
}

// Every pointer binding of the three scenes names an operation of a component its target has,
// and the buttons of the level scene call what their captions promise.
TEST_F(Content, EveryBindingReachesAnOperation) {
    std::map<std::string, std::string> bound;  // "path event" -> "Type.operation"
    auto collect = [&](const std::string& path, const char* event, const engine::Event& e) {
        for (const engine::OperationBinding& b : e.bindings) {
            // An ASSERT inside a lambda returns from the lambda only: the remaining bindings of
            // this event are skipped, but the scan goes on with the next event.
            ASSERT_TRUE(b.target) << path << " " << event;
            ASSERT_TRUE(b.type && b.operation) << path << " " << event;
            EXPECT_NE(b.target->GetComponentOfType(*b.type), nullptr)
                << path << " " << event << ": " << b.target->Name() << " lacks " << b.type->Name();
            // A key met again is overwritten, so a path found in more than one scene is later
            // compared as the last scan left it.
            bound[path + " " + event] = b.type->Name() + "." + b.operation->name;
        }
    };
    auto scan = [&] {
        for (GameObject* root : game->Rt().GetWorld().Roots()) {
            for (GameObject* go : Below(*root)) {
                std::string path = go->Name();
                // Prepends each ancestor's name up to the root, giving paths such as
                // "Canvas/HUD/Pause"; collect then adds the event, as in "Canvas/HUD/Pause click".
                for (auto* t = go->GetTransform().Parent(); t; t = t->Parent()) {
                    path = t->GetGameObject().Name() + "/" + path;
                }
                if (auto* b = go->GetComponent<engine::Button>()) {
                    collect(path, "click", b->onClick);
                }
                if (auto* t = go->GetComponent<engine::EventTrigger>()) {
                    collect(path, "down", t->onPointerDown);
                    collect(path, "up", t->onPointerUp);
                    collect(path, "enter", t->onPointerEnter);
                    collect(path, "exit", t->onPointerExit);
                }
            }
        }
    };
    // Each scan sees just the scene loaded at that moment, so it has to run before the next scene
    // replaces it; the results add up in bound.
    scan();  // home
    ASSERT_TRUE(game->LoadScene("Scenes/LevelSelection"));
    game->Frame();
    scan();
    EnterLevel(1);
    scan();

    // path and event -> operation it calls
    const std::map<std::string, std::string> expected = {
        {"Canvas/Play click", "Home_UI.play_game"},
        {"Canvas/Leaderboard click", "Home_UI.Leaderboard"},
        {"Canvas/Achievements click", "Home_UI.Achivements"},
        {"Canvas/Settings click", "Home_UI.Setting"},
        {"Canvas/Privacy click", "Home_UI.Privacy"},
        {"Canvas/Rate click", "Home_UI.Rate"},
        {"Canvas/Share click", "Home_UI.Share"},
        {"Canvas/setting_pop/Panel/OK click", "Home_UI.setting_ok"},
        {"Canvas/setting_pop/Panel/Reset click", "Home_UI.setting_reset"},
        {"Canvas/setting_pop/Panel/Play Settings click", "PlaySettings_UI.Open"},
        {"Canvas/PlaySettings_pop/Panel/Touch Look Row/Down click",
         "PlaySettings_UI.touch_look_down"},
        {"Canvas/PlaySettings_pop/Panel/Touch Look Row/Up click", "PlaySettings_UI.touch_look_up"},
        {"Canvas/PlaySettings_pop/Panel/Mouse Look Row/Down click",
         "PlaySettings_UI.mouse_look_down"},
        {"Canvas/PlaySettings_pop/Panel/Mouse Look Row/Up click", "PlaySettings_UI.mouse_look_up"},
        {"Canvas/PlaySettings_pop/Panel/Field Of View Row/Down click", "PlaySettings_UI.fov_down"},
        {"Canvas/PlaySettings_pop/Panel/Field Of View Row/Up click", "PlaySettings_UI.fov_up"},
        {"Canvas/PlaySettings_pop/Panel/Switch Row/Invert Look click",
         "PlaySettings_UI.invert_look"},
        {"Canvas/PlaySettings_pop/Panel/Switch Row/Hit Buzz click", "PlaySettings_UI.hit_buzz"},
        {"Canvas/PlaySettings_pop/Panel/Layout click", "PlaySettings_UI.left_handed"},
        {"Canvas/PlaySettings_pop/Panel/Reset click", "PlaySettings_UI.reset"},
        {"Canvas/PlaySettings_pop/Panel/OK click", "PlaySettings_UI.Close"},
        {"Canvas/Back click", "Level_UI.back"},
        {"Canvas/Levels/7 click", "LevelPick.LoadLevel"},
        {"Canvas/HUD/Pause click", "Ui_Man.level_pause"},
        {"Canvas/HUD/Switch click", "Ui_Man.gun_change"},
        {"Canvas/HUD/Aim click", "Ui_Man.Aim"},
        {"Canvas/HUD/Fire down", "Ui_Man.fire"},
        {"Canvas/HUD/Fire up", "Ui_Man.firenot"},
        {"Canvas/HUD/Fire enter", "Ui_Man.p_enter"},
        {"Canvas/HUD/Fire exit", "Ui_Man.p_exit"},
        {"Canvas/Information_pop/Panel/OK click", "Ui_Man.info_ok"},
        {"Canvas/Pause_pop/Panel/Resume click", "Ui_Man.level_resume"},
        {"Canvas/Pause_pop/Panel/Retry click", "Ui_Man.level_rety"},
        {"Canvas/Pause_pop/Panel/Play Settings click", "PlaySettings_UI.Open"},
        {"Canvas/Pause_pop/Panel/Home click", "Ui_Man.go_home"},
        {"Canvas/Levelfail_pop/Panel/Retry click", "Ui_Man.level_rety"},
        {"Canvas/Levelfail_pop/Panel/Home click", "Ui_Man.go_home"},
        {"Canvas/Continues_pop/Panel/Watch click", "Ui_Man.start_reward"},
        {"Canvas/Continues_pop/Panel/NoThanks click", "Ui_Man.video_cancel"},
        {"Canvas/NoInternet_pop/Panel/OK click", "Ui_Man.No_internet_ok"},
        {"Canvas/LevelComplate_pop/Panel/Normal/Next click", "Ui_Man.level_next"},
        {"Canvas/LevelComplate_pop/Panel/Normal/Retry click", "Ui_Man.level_rety_clear"},
        {"Canvas/LevelComplate_pop/Panel/Normal/Home click", "Ui_Man.go_home"},
        {"Canvas/LevelComplate_pop/Panel/Final/Retry click", "Ui_Man.level_rety_clear"},
        {"Canvas/LevelComplate_pop/Panel/Final/Home click", "Ui_Man.go_home"},
    };
    for (const auto& [where, operation] : expected) {
        // Checked from the expected list towards the scenes: a binding missing from the list does
        // not fail here, it has only passed the checks in collect.
        auto it = bound.find(where);
        ASSERT_NE(it, bound.end()) << where << " is bound to nothing";
        EXPECT_EQ(it->second, operation) << where;
    }
}

TEST_F(Content, WindowsHaveTheChildStructureTheControllerReads) {
    EnterLevel(2);
    Ui_Man* man = Man();
    // Walks pointers to the controller's members, so the fields themselves are tested. The ASSERT
    // stops the test before the panels of an unset window are dereferenced below.
    for (const auto* w :
         {&man->Information_pop, &man->Pause_pop, &man->Levelfail_pop, &man->Continues_pop,
          &man->NoInternet_pop, &man->LevelComplate_pop, &man->loadingCanvas}) {
        ASSERT_TRUE(*w) << "every window is set";
    }
    // Children are reached by index, not by name: the window's first child is its panel, whose
    // first child must carry the Image and second the Text.
    engine::Transform& info = *man->Information_pop->GetTransform().GetChild(0);
    ASSERT_GE(info.ChildCount(), 2);
    EXPECT_NE(info.GetChild(0)->GetGameObject().GetComponent<engine::Image>(), nullptr);
    EXPECT_NE(info.GetChild(1)->GetGameObject().GetComponent<engine::Text>(), nullptr);
    EXPECT_GE(man->Continues_pop->GetTransform().GetChild(0)->ChildCount(), 3);
    EXPECT_GE(man->LevelComplate_pop->GetTransform().GetChild(0)->ChildCount(), 3);
    EXPECT_TRUE(Object("Canvas/Loading/cricle"));
    // Sixteen entries for fifteen levels, because the level number is the index; entry 0 is not
    // checked.
    EXPECT_EQ(man->img_level.size(), 16u);
    EXPECT_EQ(man->info_txt.size(), 16u);
    for (int n = 1; n <= 15; ++n) {
        EXPECT_TRUE(man->img_level[static_cast<size_t>(n)]) << n;
        EXPECT_FALSE(man->info_txt[static_cast<size_t>(n)].empty()) << n;
    }
    auto* pulse = Object("Canvas/HUD/Clock/Clock_Text")->GetComponent<engine::Animation>();
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(pulse->clip);
    EXPECT_TRUE(man->Remaining_bullets && man->All_bullets && man->Remainig_target &&
                man->all_target);
    EXPECT_TRUE(man->pause_text && man->levelfailed_text && man->levelcomplate_text &&
                man->Info_levelno);
    EXPECT_TRUE(man->levelcomplate_target && man->levelcomplate_bullet && man->loadingImg &&
                man->loadingText);
    EXPECT_TRUE(Clock()->Countdown_Text && Clock()->temp);

    // Loading another scene ends the level scene, so everything read through man and pulse has to
    // come before this line.
    ASSERT_TRUE(game->LoadScene("Scenes/LevelSelection"));
    game->Frame();
    for (int n = 1; n <= 15; ++n) {
        GameObject* button = Object("Canvas/Levels/" + std::to_string(n));
        ASSERT_NE(button, nullptr) << n;
        auto* pick = button->GetComponent<LevelPick>();
        ASSERT_NE(pick, nullptr) << n;
        EXPECT_TRUE(pick->levelLocked) << n;
        // A minimum, so further children may be added to a level button without failing the test.
        EXPECT_GE(button->GetTransform().ChildCount(), 2) << n;
    }
    EXPECT_TRUE(Object("Canvas/Loading/cricle"));
}

}  // namespace
}  // namespace range::testing
