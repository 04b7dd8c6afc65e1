/*
 * Checks that the content check reports a level whose button exists but whose template cannot be
 * loaded. A case copies the shipped content to a temporary folder, damages the copy, runs the
 * check on it and filters the resulting errors. Lines about levels are compared by text and order,
 * and lines naming the broken template file are counted separately.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "EngineSetup.h"
#include "engine/core/ContentCheck.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Runtime.h"
#include "support/TempDir.h"

namespace range::testing {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped content in `folder`, spoilt by `spoil`, checked as --check-content
// checks it.
std::vector<engine::ContentError> CheckSpoiltCopy(const std::function<void(const fs::path&)>& spoil,
                                                  const fs::path& folder) {
    // The spoiling works on this copy, so the shipped content stays intact for the next case.
    fs::copy(SR_SHIPPED_CONTENT_DIR, folder, fs::copy_options::recursive);
    spoil(folder);
    // Types are registered before the check, and the built-in assets added below, so that content
    // referring to them can be resolved.
    RegisterAllTypes();
    engine::ProjectSettings settings;
    std::vector<engine::ContentError> errors;
    // Errors from the settings come first in the result; those of the content check are appended
    // after them.
    engine::LoadProjectSettings(folder / "settings.json", settings, errors);
    engine::ResourceCache cache(folder, settings);
    AddBuiltinAssets(cache);
    for (const engine::ContentError& e : engine::CheckContent(cache)) {
        errors.push_back(e);
    }
    return errors;
}

// Renames the level button `from` of the level select to `to`, and the paths that name it.
void RenameButton(const fs::path& folder, const std::string& from, const std::string& to) {
    const fs::path file = folder / "Scenes/LevelSelection.json";
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(file));
    // Searches depth first and stops at the first match. It is a std::function because the lambda
    // has to call itself.
    std::function<bool(nlohmann::json&)> rename = [&](nlohmann::json& node) {
        if (node.is_object()) {
            // The name alone is not enough, since another object could be called "15" too; the
            // node must also carry a LevelPick component.
            if (node.contains("name") && node["name"] == from && node.contains("components")) {
                for (const auto& c : node["components"]) {
                    if (c.value("component", "") == "LevelPick") {
                        node["name"] = to;
                        // Returning at once also ends the iteration over the node that was just
                        // changed.
                        return true;
                    }
                }
            }
            for (auto& [key, value] : node.items()) {
                if (rename(value)) {
                    return true;
                }
            }
        } else if (node.is_array()) {
            for (auto& value : node) {
                if (rename(value)) {
                    return true;
                }
            }
        }
        return false;
    };
    // Without a match the function returns here and leaves the file as it was.
    ASSERT_TRUE(rename(scene));
    std::string text = scene.dump(2);
    // The closing quote, or the slash in the prefix below, ends the name: renaming "1" must not
    // touch "Levels/15".
    const std::string path = "Levels/" + from + "\"";
    const std::string prefix = "Levels/" + from + "/";
    for (const auto& [old, now] :
         {std::pair{path, "Levels/" + to + "\""}, std::pair{prefix, "Levels/" + to + "/"}}) {
        // The search resumes at the replaced spot. It ends because the new text does not contain
        // the old one, so from and to must differ.
        for (size_t at = text.find(old); at != std::string::npos; at = text.find(old, at)) {
            text.replace(at, old.size(), now);
        }
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // check reads it.
    std::ofstream(file) << text;
}

TEST(LevelContentCheck, EveryLevelThePlayerCanReachNeedsItsTemplate) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        std::vector<std::string> levels;  // level lines expected, in order
        size_t ofTemplate;                // lines naming the template file itself
    };
    // Builds a spoiling step that removes one file. The step keeps just the pointer, so pass a
    // string literal.
    const auto gone = [](const char* file) {
        return [file](const fs::path& folder) {
            fs::remove(folder / file);
        };
    };
    // Columns: what, how the copy is spoilt -> the level lines, lines of the template's file.
    const Case cases[] = {
        {"as shipped", [](const fs::path&) {}, {}, 0},
        {"level 7 missing",
         gone("Prefabs/Level7.json"),
         {"level 7 can be reached, but its template \"Prefabs/Level7\" cannot be loaded"},
         0},
        {"levels 1 and 15 missing",
         [&](const fs::path& folder) {
             // The steps are built and run on the spot, so both templates are gone before the
             // check.
             gone("Prefabs/Level1.json")(folder);
             gone("Prefabs/Level15.json")(folder);
         },
         {"level 1 can be reached, but its template \"Prefabs/Level1\" cannot be loaded",
          "level 15 can be reached, but its template \"Prefabs/Level15\" cannot be loaded"},
         0},
        {"level 12 broken",
         [](const fs::path& folder) {
             // Cut off in mid-object, the file exists but does not parse. That gives one error for
             // the file itself and one for the level that needs it.
             std::ofstream(folder / "Prefabs/Level12.json") << R"({"kind": "Template", )";
         },
         {"level 12 can be reached, but its template \"Prefabs/Level12\" cannot be loaded"},
         1},
        {"a level button past the last level",
         [](const fs::path& folder) { RenameButton(folder, "15", "16"); },
         {"level 16 can be reached, but its template \"Prefabs/Level16\" cannot be loaded"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::TempDir dir;
        const fs::path folder = dir / "content";
        const auto errors = CheckSpoiltCopy(c.spoil, folder);
        std::vector<std::string> levels;
        size_t ofTemplate = 0;
        std::string all;
        for (const engine::ContentError& e : errors) {
            all += e.ToString() + "\n";
            // Searching backwards from position 0 can match just at the start, so this tests for
            // the prefix "level ".
            if (e.problem.rfind("level ", 0) == 0) {
                // Level errors are reported against the level scene, not against the template or
                // the button.
                EXPECT_EQ(e.file, (folder / "Scenes/Level.json").string());
                levels.push_back(e.problem);
            }
            // Counts the Level12 file alone, which is why the cases with other missing templates
            // expect 0.
            ofTemplate += e.file.find("Prefabs/Level12.json") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(levels, c.levels) << all;
        EXPECT_EQ(ofTemplate, c.ofTemplate) << all;
    }
}

}  // namespace
}  // namespace range::testing
