#include <gtest/gtest.h>

#include <string>

#include "engine/core/ContentCheck.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "game/weapons/WeaponTypesRegistration.h"
#include "support/GameHarness.h"

namespace Korvex::testing {
namespace {

// Every weapon record, weapon object, effect and the player template of the shipped content
// load without a problem.
TEST(ShippedWeaponContentTest, WeaponsEffectsAndThePlayerLoadCleanly) {
    RegisterWeaponTypes(engine::TypeRegistry::Get());
    engine::testing::GameHarness game;
    std::vector<std::string> problems;
    for (const engine::ContentError& e : engine::CheckContent(game.Rt().GetResources())) {
        const bool ours = e.file.find("/Weapons/") != std::string::npos ||
                          e.file.find("/Effects/") != std::string::npos ||
                          e.file.find("Player.json") != std::string::npos;
        if (ours) {
            problems.push_back(e.ToString());
        }
    }
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace Korvex::testing
