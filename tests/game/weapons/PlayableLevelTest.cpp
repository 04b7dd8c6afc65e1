/*
 * Plays shipped level scenes through simulated pointer and key input, then checks the counters,
 * pop-ups and effects that result. The fixture owns one game harness per test; a test loads a
 * level with StartLevel, turns the camera, presses the fire button, runs frames and releases it.
 * Part of the state lives in statics of Ui_Man and in Utils_::Level, which outlive a scene, so it
 * is set before the level loads. The helpers that look objects up need StartLevel to have run
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/render/ParticleSystem.h"
#include "game/input/InputConfigurationSet.h"
#include "game/input/InputManager.h"
#include "game/input/StandaloneController.h"
#include "game/level/Coll_target.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "game/weapons/WeaponTypesRegistration.h"
#include "support/GameHarness.h"

namespace Korvex::testing {
namespace {

using engine::GameObject;
using range::Ui_Man;

// The shipped level scene played the way a player does: the briefing's OK, the camera turned
// to a target, the on-screen fire button held until the target is counted.
class PlayableLevelTest : public ::testing::Test {
protected:
    // Runs as the argument of the harness constructor, so the weapon types are registered before a
    // scene is loaded. The counters are statics and could otherwise carry over from an earlier
    // test in the same process.
    static engine::testing::HarnessOptions Options() {
        RegisterWeaponTypes(engine::TypeRegistry::Get());
        Ui_Man::isfire = false;
        Ui_Man::bb_count = 0;
        Ui_Man::tt_count = 0;
        return engine::testing::GameHarness::ShippedContent();
    }
    PlayableLevelTest() : game(Options()) {}

    // A failed ASSERT here returns from this helper, not from the test that called it, so the
    // caller goes on. Each call passes through the home scene again, which lets one test start
    // several levels in turn.
    void StartLevel(int level) {
        // The home screen brings the sound manager that lives for the whole game.
        ASSERT_TRUE(game.LoadScene("Scenes/Home")) << FirstError();
        game.RunFrames(2);
        // Set before the load: the scene name is the same for each level, and this static is what
        // tells them apart.
        range::Utils_::Level = level;
        ASSERT_TRUE(game.LoadScene("Scenes/Level")) << FirstError();
        game.RunFrames(3);
        ASSERT_TRUE(game.Pointer().Click("Canvas/Information_pop/Panel/OK"));
        game.RunFrames(2);
    }

    std::string FirstError() {
        const auto errors = game.Log().Messages(engine::LogLevel::Error);
        return errors.empty() ? std::string() : errors.front();
    }

    // Dereferences the search result without a check, so a level scene must be loaded. The object
    // is looked up anew on each call, so no pointer is kept across scene loads.
    Ui_Man& Level() { return *engine::FindObjectOfType<Ui_Man>(); }
    engine::Transform& Eye() { return GameObject::Find("Player/Main Camera")->GetTransform(); }

    std::vector<range::Coll_target*> Standing() {
        std::vector<range::Coll_target*> out;
        for (range::Coll_target* t : engine::FindObjectsOfType<range::Coll_target>()) {
            if (!t->iscoll) {
                out.push_back(t);
            }
        }
        return out;
    }

    // Prefers the centre of the collider's bounds, since a transform's position need not lie
    // inside the shape that a shot must hit.
    void AimAt(const range::Coll_target& target) {
        const auto* collider = target.GetComponent<engine::Collider>();
        Eye().LookAt(collider ? collider->GetBounds().center : target.GetTransform().Position());
    }

    // Locate fills m_fireButton with the button's point, and ReleaseFire uses that same point, so
    // a press has to come before a release.
    void PressFire() {
        ASSERT_TRUE(engine::PointerScript::Locate("Canvas/HUD/Fire", m_fireButton));
        game.Pointer().MouseDown(m_fireButton);
    }
    void ReleaseFire() { game.Pointer().MouseUp(m_fireButton); }

    // An empty magazine is reloaded with the reload key, as a player would.
    void ReloadWhenEmpty() {
        auto* inventory = engine::FindObjectOfType<PlayerInventory>();
        GameObject* weapon = inventory ? inventory->GetActiveWeapon() : nullptr;
        auto* magazine = weapon ? weapon->GetComponent<WeaponReloadSystem>() : nullptr;
        if (magazine && magazine->BulletsIsEmpty() && !magazine->IsReloading()) {
            game.Device().KeyDown(engine::KeyCode::R);
            // The key is held across one whole frame so that the game sees it down. ClearTheRange
            // does not count this frame towards its limit.
            game.Frame();
            game.Device().KeyUp(engine::KeyCode::R);
        }
    }

    // Shoots every target down, one at a time; false if a target outlasts `framesPerTarget`.
    bool ClearTheRange(int framesPerTarget) {
        // The list is built again after each target, so targets that went down along the way drop
        // out and no stale pointers are used.
        for (std::vector<range::Coll_target*> left = Standing(); !left.empty(); left = Standing()) {
            // A Ref turns false once its object is destroyed, which a raw pointer cannot show; the
            // target may vanish during the frames below.
            engine::Ref<range::Coll_target> target = left.front();
            AimAt(*target);
            PressFire();
            int frames = 0;
            // Ends when the target is destroyed, when it is counted, or when the limit is reached.
            // With 200, the test passes for counts 0 to 199, so the body runs at most 200 times.
            while (target && !target->iscoll && frames++ < framesPerTarget) {
                ReloadWhenEmpty();
                AimAt(*target);  // movers move
                game.Frame();
            }
            ReleaseFire();
            if (target && !target->iscoll) {
                m_stuck = target->GetGameObject().Name() + " at " +
                          std::to_string(target->GetTransform().Position().x) + ", " +
                          std::to_string(target->GetTransform().Position().y) + ", " +
                          std::to_string(target->GetTransform().Position().z) + " with " +
                          std::to_string(Level().Total_buttlets) + " bullets left";
                return false;
            }
        }
        return true;
    }

    // No weapon, animation, inventory or input fault was reported on the way.
    void ExpectNoWeaponFaults() {
        for (const std::string& line : game.Log().Messages(engine::LogLevel::Error)) {
            for (const char* source :
                 {"WeaponAttackSystem", "WeaponAnimationSystem", "PlayerInventory", "UInput"}) {
                EXPECT_EQ(line.find(source), std::string::npos) << line;
            }
        }
    }

    engine::testing::GameHarness game;
    engine::Vector2 m_fireButton;
    std::string m_stuck;  // the target that could not be shot down
};

// Columns: level, its target count.
class PlayableLevelCompletionTest : public PlayableLevelTest,
                                    public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PlayableLevelCompletionTest, HoldingFireAtEachTargetCompletesTheLevel) {
    const auto [level, targets] = GetParam();
    StartLevel(level);
    ASSERT_EQ(static_cast<int>(Standing().size()), targets);
    // Read before the first shot, as Total_buttlets falls while firing. If the budget is 5 and
    // three bullets are fired, bb_count is 3 and 2 must be left.
    const int budget = Level().Total_buttlets;
    ASSERT_TRUE(ClearTheRange(200)) << m_stuck;
    EXPECT_EQ(Level().Total_target, 0);
    EXPECT_EQ(Ui_Man::tt_count, targets);
    EXPECT_LE(Ui_Man::bb_count, budget);
    EXPECT_EQ(Level().Total_buttlets, budget - Ui_Man::bb_count);
    // The pop-up is not expected at once, so the test gives it 0.6 s. By then the stored level has
    // moved on, from 1 to 2 or from 7 to 8.
    game.RunSeconds(0.6);
    EXPECT_TRUE(Level().LevelComplate_pop->ActiveSelf());
    EXPECT_EQ(range::Utils_::Level, level + 1);
    ExpectNoWeaponFaults();
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayableLevelCompletionTest,
                         ::testing::Values(std::pair{1, 3}, std::pair{7, 24}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.first);
                         });

TEST_F(PlayableLevelTest, AShotBottleLeavesItsGlassBurstForTheBurstsOwnTime) {
    StartLevel(2);
    engine::Ref<range::Coll_target> bottle;
    for (range::Coll_target* t : Standing()) {
        if (t->GetGameObject().CompareTag("Target4")) {
            bottle = t;
            break;
        }
    }
    ASSERT_TRUE(bottle);
    AimAt(*bottle);
    PressFire();
    // Waits for the bottle object itself to be destroyed, not merely counted, since the point is
    // that the burst survives it.
    ASSERT_TRUE(game.Scene().RunUntil([&] { return !bottle; }, 100));
    ReleaseFire();
    GameObject* burst = GameObject::Find("GlassBurst(Clone)");
    ASSERT_NE(burst, nullptr) << "the burst outlives the bottle";
    EXPECT_EQ(burst->GetTransform().Parent(), nullptr);
    // Held as a Ref because the object is expected to be gone by the last check: alive after 0.5
    // s, destroyed by 1.5 s.
    engine::Ref<GameObject> kept(burst);
    game.RunSeconds(0.5);
    EXPECT_TRUE(kept);
    game.RunSeconds(1.0);
    EXPECT_FALSE(kept) << "and then removes itself";
}

// What a shot leaves where it strikes, found by the name of its effect once it is thrown.
struct Burst {
    int streaks = 0, rings = 0, lit = 0, particles = 0;
};

Burst BurstOf(const GameObject& effect) {
    Burst b;
    for (const engine::ParticleSystem* ps :
         effect.GetComponentsInChildren<engine::ParticleSystem>()) {
        // Streaks count systems, not particles, and need live ones, while rings and lights count
        // even when empty. A stretched system with 4 particles and a ring with 1 give streaks 1,
        // rings 1 and particles 5.
        b.particles += ps->ParticleCount();
        b.streaks +=
            ps->renderMode == engine::ParticleSystemRenderMode::Stretch && ps->ParticleCount() > 0
                ? 1
                : 0;
        b.rings += ps->renderMode == engine::ParticleSystemRenderMode::Ring ? 1 : 0;
        b.lit += ps->lights.enabled ? 1 : 0;
    }
    return b;
}

// A thrown effect of one of these names, wherever it hangs (a mark rides on what it struck).
GameObject* EffectNamed(const std::vector<std::string>& names) {
    for (engine::ParticleSystem* ps : engine::FindObjectsOfType<engine::ParticleSystem>()) {
        // Starts at the particle system's own object and climbs to the root, so the system may be
        // the effect itself or sit somewhere below it.
        for (engine::Transform* t = &ps->GetTransform(); t; t = t->Parent()) {
            if (std::find(names.begin(), names.end(), t->GetGameObject().Name()) != names.end()) {
                return &t->GetGameObject();
            }
        }
    }
    return nullptr;
}

TEST_F(PlayableLevelTest, ShotsBurstOnSteelWoodAndTheGround) {
    // columns: level, the surface struck, the effects it may throw, the least of what it shows
    // (streaking particle systems, rings, lights, live particles)
    struct Case {
        int level;
        const char* surface;
        std::vector<std::string> effects;
        Burst least;
    };
    const Case cases[] = {
        {1, "Steel", {"SteelScar(Clone)", "SteelDent(Clone)"}, {1, 1, 1, 10}},  // sparks, flash
        {2, "Wood", {"WoodHole(Clone)"}, {1, 0, 0, 5}},                         // splinters
        {1, "Ground", {"GroundPuff(Clone)"}, {1, 0, 0, 5}},                     // dust and grit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        StartLevel(c.level);
        // The nearest collider of that surface in front of the player.
        const engine::Vector3 eye = Eye().Position();
        const engine::Collider* aim = nullptr;
        for (engine::Collider* collider : engine::FindObjectsOfType<engine::Collider>()) {
            const auto& m = collider->SharedMaterial();
            const engine::Vector3 at = collider->GetBounds().center;
            // Colliders without a material are skipped, as are those whose centre is not more than
            // 2 ahead along z. Distance is measured to the centre of the bounds, not to the
            // nearest face.
            if (m && m->Name() == c.surface && at.z > eye.z + 2.0f &&
                (!aim || (at - eye).Magnitude() < (aim->GetBounds().center - eye).Magnitude())) {
                aim = collider;
            }
        }
        ASSERT_NE(aim, nullptr);
        // The ground is aimed at a few metres ahead, anything else at its middle.
        const engine::Vector3 point = std::string(c.surface) == "Ground"
                                          ? engine::Vector3(eye.x, 0.0f, eye.z + 6.0f)
                                          : aim->GetBounds().center;
        Eye().LookAt(point);
        PressFire();
        GameObject* effect = nullptr;
        ASSERT_TRUE(game.Scene().RunUntil(
            [&] {
                Eye().LookAt(point);
                effect = EffectNamed(c.effects);
                return effect != nullptr;
            },
            60));
        ReleaseFire();
        game.RunFrames(2);
        // Looked up again because two more frames have run and the earlier pointer may no longer
        // be valid.
        effect = EffectNamed(c.effects);
        ASSERT_NE(effect, nullptr);
        const Burst b = BurstOf(*effect);
        EXPECT_GE(b.streaks, c.least.streaks);
        EXPECT_GE(b.rings, c.least.rings);
        EXPECT_GE(b.lit, c.least.lit);
        EXPECT_GE(b.particles, c.least.particles);
    }
}

TEST_F(PlayableLevelTest, RunningOutOfBulletsOffersMoreBullets) {
    StartLevel(1);
    Eye().LookAt(Eye().Position() + engine::Vector3(0, 1, 0.2f));  // at the sky
    PressFire();
    ASSERT_TRUE(game.Scene().RunUntil([&] { return Level().Total_buttlets == 0; }, 600));
    ReleaseFire();
    EXPECT_EQ(Ui_Man::bb_count, 5);
    EXPECT_EQ(Level().Total_target, 3);
    game.RunSeconds(0.6);
    GameObject* offer = Level().Continues_pop.Get();
    ASSERT_TRUE(offer && offer->ActiveSelf());
    // The three panels are children of the pop-up's first child, and just the second may be
    // showing; the checks rely on this child order.
    engine::Transform& panels = *offer->GetTransform().GetChild(0);
    EXPECT_FALSE(panels.GetChild(0)->GetGameObject().ActiveSelf());
    EXPECT_TRUE(panels.GetChild(1)->GetGameObject().ActiveSelf());
    EXPECT_FALSE(panels.GetChild(2)->GetGameObject().ActiveSelf());
    ExpectNoWeaponFaults();
}

}  // namespace
}  // namespace Korvex::testing
