/*
 * Writes small animation clips, controllers and avatars as JSON into a temporary folder and loads
 * them through a resource cache rooted there. A table of broken files checks that loading yields
 * nothing and that an error names the file, the place in it and the problem; LoadCase writes and
 * loads each text, and the loop searches the returned errors. A second test loads a sound clip
 * from the same cache, and a controller and an avatar through Resources. The fixture writes that
 * sound clip first, because the controllers in the table refer to it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AnimationFixture.h"
#include "engine/core/ResourceCache.h"
#include "support/TempDir.h"

namespace engine::testing {
namespace {

// Broken animation files in a folder of their own, loaded through the resource cache.
class AnimationContentTest : public AnimationFixture {
protected:
    // The base SetUp has to come first, because it provides the harness `h` whose settings the
    // cache is built with. Good.json gives no length on purpose: its last key at 1 s is what the
    // second test expects as the clip's length.
    void SetUp() override {
        AnimationFixture::SetUp();
        cache = std::make_unique<ResourceCache>(dir.Path(), h->Rt().Settings());
        Write("Clips/Good.json", R"({"kind": "AnimationClip", "loop": true, "curves": [
            {"path": "Arm", "property": "localEulerAngles.z", "keys": [[0, 0], [1, 90]]}]})");
    }
    // Creates the folders in `path` as needed. The stream is a temporary that closes at the end of
    // the statement, so the file is complete before anything loads it.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
    // Every case overwrites the same Case.json and loads it under the same name, so the table
    // relies on a failed load not being remembered by the cache. The null result is checked here
    // and the errors are left to the caller.
    std::vector<ContentError> LoadCase(const std::string& text, const AssetType& type) {
        Write("Case.json", text);
        std::vector<ContentError> errors;
        EXPECT_EQ(cache->Load("Case", type, errors), nullptr)
            << "a file with problems yields nothing";
        return errors;
    }

    // Declared before the cache, so the cache is destroyed first and its folder outlasts it.
    TempDir dir;
    std::unique_ptr<ResourceCache> cache;
};

// `parameters` and `states` are the insides of JSON arrays: objects separated by commas, without
// the brackets. `more` follows the closing bracket of the states and must therefore begin with its
// own comma, as in `, "defaultState": "Run"`.
std::string Controller(const std::string& parameters, const std::string& states,
                       const std::string& more = "") {
    return R"({"kind": "AnimatorController", "parameters": [)" + parameters + R"(], "states": [)" +
           states + "]" + more + "}";
}

TEST_F(AnimationContentTest, EveryProblemNamesThePlaceAndWhatIsWrong) {
    // The sound building blocks of the controllers below. A case that uses them has its fault
    // elsewhere, or makes one by listing the same block twice.
    const std::string idle = R"({"name": "Idle", "clip": "Clips/Good"})";
    const std::string speed = R"({"name": "Speed", "type": "Float"})";
    struct Case {
        const AssetType& type;
        std::string text;
        // Indices count from 0, so "/curves/1" is the second curve. It must match the reported
        // place exactly.
        std::string where;    // JSON pointer of the problem
        std::string problem;  // part of the message
    };
    const AssetType& clip = AssetType::Of<AnimationClip>();
    const AssetType& controller = AssetType::Of<AnimatorController>();
    const AssetType& avatar = AssetType::Of<Avatar>();
    // Something listed twice is reported at its later entry: the second curve for localScale.y at
    // /curves/1, the second Idle at /states/1/name. Something absent altogether is reported at the
    // list that lacks it, as with an empty `states` or a skeleton holding only Hips. A bad
    // reference, such as a transition to Nowhere, is reported at the field that makes it.
    const Case cases[] = {
        {clip,
         R"({"kind": "AnimationClip", "curves": [{"path": "A", "property": "position.x", "keys": [[0, 1]]}]})",
         "/curves/0/property", "'position.x' is not a member of ClipProperty"},
        {clip,
         R"({"kind": "AnimationClip", "curves": [{"path": "A", "property": "rootPosition.z", "keys": [[0, 1]]}]})",
         "/curves/0/path", "leave the path empty"},
        {clip,
         R"({"kind": "AnimationClip", "curves": [{"path": "A", "property": "localScale.y", "keys": [[0, 1]]},
                  {"path": "A", "property": "localScale.y", "keys": [[1, 2]]}]})",
         "/curves/1", "a second curve for localScale.y of 'A'"},
        {clip,
         R"({"kind": "AnimationClip", "length": 1, "curves": [{"path": "A", "property": "localScale.y", "keys": [[0, 1], [2, 1]]}]})",
         "/curves/0/keys", "lies past the clip's length"},
        {clip,
         R"({"kind": "AnimationClip", "curves": [{"path": "A", "property": "localScale.y", "keys": []}]})",
         "/curves/0/keys", "at least one key"},
        {clip, R"({"kind": "AnimationClip", "length": -1})", "/length", "shorter than 0"},
        {controller,
         Controller(speed,
                    R"({"name": "Idle", "transitions": [{"to": "Nowhere", "hasExitTime": true}]})"),
         "/states/0/transitions/0/to", "no state named 'Nowhere'"},
        {controller, Controller(speed, R"({"name": "Idle", "transitions": [{"to": "Idle",
            "conditions": [{"parameter": "Speeed", "mode": "Greater"}]}]})"),
         "/states/0/transitions/0/conditions/0/parameter", "no parameter named 'Speeed'"},
        {controller,
         Controller(R"({"name": "Aim", "type": "Bool"})",
                    R"({"name": "Idle", "transitions": [{"to": "Idle",
            "conditions": [{"parameter": "Aim", "mode": "Greater"}]}]})"),
         "/states/0/transitions/0/conditions/0/mode",
         "Greater cannot test the Bool parameter 'Aim'"},
        {controller,
         Controller(R"({"name": "Fire", "type": "Int"})",
                    R"({"name": "Idle", "transitions": [{"to": "Idle",
            "conditions": [{"parameter": "Fire", "mode": "Equals", "threshold": 0.5}]}]})"),
         "/states/0/transitions/0/conditions/0/threshold", "whole number"},
        {controller, Controller(speed, R"({"name": "Idle", "transitions": [{"to": "Idle"}]})"),
         "/states/0/transitions/0", "needs a condition or an exit time"},
        {controller,
         Controller(speed, idle, R"(, "anyStateTransitions": [{"to": "Idle", "hasExitTime": true,
            "conditions": [{"parameter": "Speed", "mode": "Less"}]}])"),
         "/anyStateTransitions/0/hasExitTime", "no exit time"},
        {controller, Controller(speed, idle + "," + idle), "/states/1/name",
         "a second state named 'Idle'"},
        {controller, Controller(speed + "," + speed, idle), "/parameters/1/name",
         "a second parameter named 'Speed'"},
        {controller, Controller(speed, idle, R"(, "defaultState": "Run")"), "/defaultState",
         "no state named 'Run'"},
        {controller, Controller(R"({"name": "Aim", "type": "Bool", "default": 1})", idle),
         "/parameters/0/default", "expected true or false"},
        {controller, Controller(R"({"name": "Go", "type": "Trigger", "default": true})", idle),
         "/parameters/0/default", "no default"},
        {controller, Controller(R"({"name": "Go", "type": "Flag"})", idle), "/parameters/0/type",
         "'Flag' is not a member of AnimatorControllerParameterType"},
        {controller, Controller(speed, ""), "/states", "at least one state"},
        {controller, Controller(speed, R"({"name": "Idle", "clip": "Clips/Nowhere"})"),
         "/states/0/clip", "cannot load AnimationClip 'Clips/Nowhere'"},
        {controller, Controller(speed, R"({"name": "Move", "blendParameter": "Speed", "motions": [
            {"clip": "Clips/Good", "threshold": 1}, {"clip": "Clips/Good", "threshold": 1}]})"),
         "/states/0/motions/1/threshold", "must rise"},
        {controller,
         Controller(R"({"name": "Fire", "type": "Int"})",
                    R"({"name": "Idle", "speedParameter": "Fire"})"),
         "/states/0/speedParameter", "'Fire' must be a Float parameter"},
        {avatar, R"({"kind": "Avatar", "humanBones": [{"bone": "Hips", "path": "Hips"}]})",
         "/humanBones", "a humanoid skeleton needs Spine, Head, LeftUpperLeg"},
        {avatar,
         R"({"kind": "Avatar", "humanBones": [{"bone": "Hips", "path": "Hips"}, {"bone": "Hips", "path": "Root"}]})",
         "/humanBones/1/bone", "Hips is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<ContentError> errors = LoadCase(c.text, c.type);
        bool found = false;
        std::string all;
        // One matching error is enough, since a text may break more than one rule: the avatar that
        // lists Hips twice also has none of the other bones. All errors are gathered so that a
        // failed case can show what was reported instead.
        for (const ContentError& e : errors) {
            all += e.ToString() + "\n";
            if (e.where == c.where && e.problem.find(c.problem) != std::string::npos) {
                found = true;
                // Checked only on the matching error: it must also name the file it came from.
                EXPECT_NE(e.file.find("Case.json"), std::string::npos) << e.ToString();
            }
        }
        EXPECT_TRUE(found) << "expected '" << c.problem << "' at '" << c.where << "'; got:\n"
                           << all;
    }
}

TEST_F(AnimationContentTest, TheShippedFormatsLoad) {
    std::vector<ContentError> errors;
    // The cast gives null both for a failed load and for an asset of another type, so the
    // assertion below covers the two. Its message looks at the errors only if there are some.
    auto clip = std::dynamic_pointer_cast<AnimationClip>(
        cache->Load("Clips/Good", AssetType::Of<AnimationClip>(), errors));
    ASSERT_TRUE(clip) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_FLOAT_EQ(clip->Length(), 1.0f) << "a clip without a length lasts to its last key";
    EXPECT_TRUE(clip->loop);

    // This goes through Resources and not through the test's own cache, whose folder holds nothing
    // but the clip. The numbers below pin what that controller contains, so adding a parameter or
    // a clip to it means changing them here too.
    auto controller = Resources::Load<AnimatorController>("Controllers/Idle");
    ASSERT_TRUE(controller);
    // Fatal on a mismatch, because the next line reads the second parameter by index.
    ASSERT_EQ(controller->parameters.size(), 4u);
    EXPECT_EQ(controller->parameters[1].defaultValue, 1.0f);
    EXPECT_EQ(controller->DefaultStateIndex(), 0);
    EXPECT_EQ(controller->Clips().size(), 2u);
    EXPECT_TRUE(Resources::Load<Avatar>("Avatars/Walker"));
}

}  // namespace
}  // namespace engine::testing
