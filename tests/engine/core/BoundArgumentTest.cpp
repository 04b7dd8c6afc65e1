/*
 * Checks that the value a content file gives to a bound operation is read at load and passed at
 * the call, or refused with its place. The fixture writes a template into a temporary folder and
 * loads it through a ResourceCache, which yields a Prefab or a list of ContentErrors. Tests of
 * good input then instantiate the prefab, invoke the copy's onPress and read the outcome from the
 * Holder's fields. One test builds its binding in code instead, to reach the assertion that guards
 * the call itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "engine/core/Assert.h"
#include "engine/core/Objects.h"
#include "engine/core/Prefab.h"
#include "engine/core/ResourceCache.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// Content files written into a folder of their own; Templates/Case holds a Holder on "Root"
// whose press is bound to one operation, and a child "Child" with a Recorder.
class BoundArgument : public ::testing::Test {
protected:
    // Types are registered before any content is loaded, since the files name components and kinds
    // as text. Good and Other serve the "Use" cases: one is a record of the wanted kind, the other
    // exists but is a Template, so it must be refused as a TestAsset.
    void SetUp() override {
        RegisterTestComponents();
        h = std::make_unique<SceneHarness>();
        Write("Records/Good.json", R"({"kind": "TestAsset", "power": 1})");
        Write("Templates/Other.json", R"({"kind": "Template", "root": {"name": "Other"}})");
    }
    // The stream is a temporary, so the file is closed and complete when the statement ends and
    // can be loaded at once.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
    // `binding` is the text of the binding's object; `fields` more fields of the Holder.
    std::shared_ptr<Prefab> Load(const std::string& binding, std::vector<ContentError>& errors,
                                 const std::string& fields = "") {
        // `fields` goes in front of "onPress", so a non-empty one must end with a comma. `binding`
        // goes inside the list, so it may hold several objects joined by commas.
        Write(
            "Templates/Case.json",
            R"({"kind": "Template", "root": {"name": "Root", "components": [{"component": "Holder", )" +
                fields + R"("onPress": [)" + binding +
                R"(]}], "children": [{"name": "Child", "components": [{"component": "Recorder"}]}]}})");
        // A fresh cache: each case reads its own file anew.
        cache = std::make_unique<ResourceCache>(dir.Path(), h->Rt().Settings());
        // The cast of a null pointer is null, so a refused file comes back as null with its
        // problems in `errors`.
        return std::dynamic_pointer_cast<Prefab>(
            cache->Load("Templates/Case", AssetType::Of<Prefab>(), errors));
    }
    // `operation` is quoted here but `argument` is pasted as raw JSON, so a string argument brings
    // its own quotes. Binding("SetCount", "3") ends in "argument": 3, while R"("3")" would make it
    // a string.
    static std::string Binding(const std::string& operation, const std::string& argument) {
        return R"({"target": "Root", "component": "Holder", "operation": ")" + operation +
               R"(", "argument": )" + argument + "}";
    }

    // Members are destroyed in reverse order: the cache goes first, then its folder, then the
    // harness whose settings it was built with.
    std::unique_ptr<SceneHarness> h;
    TempDir dir;
    std::unique_ptr<ResourceCache> cache;
};

TEST_F(BoundArgument, EachKindOfArgumentIsReadAtLoadAndPassedOnEveryCall) {
    // Columns: operation, argument as written, more Holder fields, what the call left behind
    // (given the live copy's Holder and its child).
    struct Case {
        const char* operation;
        const char* argument;
        const char* fields;
        std::function<void(const Holder&, GameObject& child)> check;
    };
    // Where the expected result could equal an untouched field, `fields` sets something else
    // first: "kept" before the empty title, true before false, "Root" before null. Without that,
    // the check would pass even if the call did nothing.
    const Case cases[] = {
        {"SetTitle", R"("Level3")", "",
         [](const Holder& c, GameObject&) {
             EXPECT_EQ(c.title, "Level3");
         }},
        {"SetTitle", R"("")", R"("title": "kept", )",
         [](const Holder& c, GameObject&) {
             EXPECT_EQ(c.title, "");
         }},
        {"SetCount", "3", "",
         [](const Holder& c, GameObject&) {
             EXPECT_EQ(c.count, 3);
         }},
        {"SetSpeed", "2.5", "",
         [](const Holder& c, GameObject&) {
             // 2.5 is exact in binary floating point, as is -4 below, so plain equality needs no
             // tolerance.
             EXPECT_EQ(c.speed, 2.5f);
         }},
        {"SetSpeed", "-4", "",
         [](const Holder& c, GameObject&) {
             EXPECT_EQ(c.speed, -4.0f);
         }},
        {"SetFlag", "true", "",
         [](const Holder& c, GameObject&) {
             EXPECT_TRUE(c.flag);
         }},
        {"SetFlag", "false", R"("flag": true, )",
         [](const Holder& c, GameObject&) {
             EXPECT_FALSE(c.flag);
         }},
        {"Aim", R"("Root/Child")", "",
         [](const Holder& c, GameObject& child) {
             EXPECT_EQ(c.target.Get(), &child) << "the copy's child, not the template's";
         }},
        {"Aim", "null", R"("target": "Root", )",
         [](const Holder& c, GameObject&) {
             EXPECT_EQ(c.target.Get(), nullptr);
         }},
        {"Pair", R"("Root/Child")", "",
         [](const Holder& c, GameObject& child) {
             // The argument is the path of an object, but the operation takes a component: the
             // path resolves to the Recorder on that object.
             EXPECT_EQ(c.buddy.Get(), child.GetComponent<Recorder>());
         }},
        {"Use", R"("Records/Good")", "",
         [](const Holder& c, GameObject&) {
             // ASSERT_TRUE leaves just this lambda, which is enough to keep the next line from
             // following an empty reference.
             ASSERT_TRUE(c.asset);
             EXPECT_EQ(c.asset->power, 1.0f);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.operation) + " " + k.argument);
        std::vector<ContentError> errors;
        auto prefab = Load(Binding(k.operation, k.argument), errors, k.fields);
        // The list can be empty here if the asset loaded but was no Prefab, so its first entry is
        // read only after a check.
        ASSERT_TRUE(prefab) << (errors.empty() ? "" : errors[0].ToString());
        GameObject* copy = Instantiate(*prefab);
        ASSERT_NE(copy, nullptr);
        auto* holder = copy->GetComponent<Holder>();
        GameObject& child = copy->GetTransform().GetChild(0)->GetGameObject();
        ASSERT_EQ(holder->onPress.bindings.size(), 1u);
        holder->onPress.Invoke();
        // The second call shows that the stored argument is still there after the first one.
        holder->onPress.Invoke();
        EXPECT_EQ(holder->presses, 2);
        k.check(*holder, child);
    }
}

TEST_F(BoundArgument, ParameterlessAndArgumentBindingsMixInOneEvent) {
    std::vector<ContentError> errors;
    // The list holds two binding objects, the second with no "argument" key at all.
    auto prefab = Load(Binding("SetTitle", R"("Level3")") + ", " +
                           R"({"target": "Root", "component": "Holder", "operation": "Press"})",
                       errors);
    ASSERT_TRUE(prefab) << (errors.empty() ? "" : errors[0].ToString());
    GameObject* copy = Instantiate(*prefab);
    auto* holder = copy->GetComponent<Holder>();
    holder->onPress.Invoke();
    EXPECT_EQ(holder->title, "Level3");
    // One Invoke runs both bindings and each operation counts a press, so 2 means neither was
    // skipped.
    EXPECT_EQ(holder->presses, 2);
}

// Content cannot bind an operation without the value it needs; code that does is mistaken,
// and the call is not made with a value of the wrong type.
TEST_F(BoundArgument, ACodeBindingWithoutItsArgumentStopsAtTheAssertion) {
    std::vector<std::string> failures;
    // Collecting the messages lets the test go on past the assertion and look at what Invoke did
    // afterwards.
    SetAssertHandler([&](std::string_view, int, std::string_view, std::string_view msg) {
        failures.emplace_back(msg);
    });
    auto* holder = GameObject::Create("Holder")->AddComponent<Holder>();
    const ComponentType& type = ComponentType::Of<Holder>();
    // The binding is given its target, type and operation but no argument, although SetTitle takes
    // a string.
    holder->onPress.bindings.push_back({Ref<GameObject>(&holder->GetGameObject()), &type,
                                        type.Members().FindOperation("SetTitle")});
    holder->onPress.Invoke();
    // The handler refers to the local list, so it is taken out before the checks below, one of
    // which can leave the function early.
    SetAssertHandler(nullptr);
    EXPECT_EQ(holder->presses, 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("does not fit its parameter"), std::string::npos);
}

TEST_F(BoundArgument, AnArgumentThatDoesNotFitNamesTheFileThePlaceAndTheProblem) {
    // JSON pointers count from 0: this is the first binding of the first component on the root
    // object.
    const std::string binding = "/root/components/0/onPress/0";
    const std::string argument = binding + "/argument";
    // Columns: the binding as written, the JSON pointer of the problem, part of the message.
    struct Case {
        std::string binding;
        std::string where;
        std::string problem;
    };
    // The place depends on what is wrong. A value that does not fit points at "argument", a
    // missing one at the binding, since there is no key to point at, and an unknown operation at
    // "operation". 3000000000 is a whole number but above 2147483647, the largest signed 32-bit
    // integer, so it is refused for its range and not its type.
    const Case cases[] = {
        {Binding("SetTitle", "3"), argument,
         "the argument of SetTitle must be a string: expected a string, found an integer"},
        {Binding("SetTitle", "null"), argument, "expected a string, found null"},
        {Binding("SetTitle", R"(["Level3"])"), argument, "expected a string, found an array"},
        {Binding("SetCount", "1.5"), argument,
         "the argument of SetCount must be an integer: expected an integer, found a number"},
        {Binding("SetCount", R"("3")"), argument, "expected an integer, found a string"},
        {Binding("SetCount", "3000000000"), argument, "integer 3000000000 is out of range"},
        {Binding("SetSpeed", R"("fast")"), argument,
         "the argument of SetSpeed must be a number: expected a number, found a string"},
        {Binding("SetFlag", "1"), argument,
         "the argument of SetFlag must be true or false: expected true or false, found an "
         "integer"},
        {Binding("Aim", R"("Root/Missing")"), argument,
         "the argument of Aim must be the path of an object in this file: no object 'Missing' "
         "at 'Root'"},
        {Binding("Aim", "5"), argument, "expected the path of an object"},
        {Binding("Pair", R"("Root")"), argument, "'Root' has no"},
        {Binding("Use", R"("Records/Missing")"), argument,
         "the argument of Use must be the content path of a TestAsset: cannot load TestAsset "
         "'Records/Missing'"},
        {Binding("Use", R"("Templates/Other")"), argument,
         "cannot load TestAsset 'Templates/Other'"},
        {Binding("Use", "2"), argument, "expected the content path of an asset"},
        {R"({"target": "Root", "component": "Holder", "operation": "SetTitle"})", binding,
         "SetTitle takes a string; give it as \"argument\""},
        {Binding("Press", R"("now")"), argument, "Press takes no argument"},
        {Binding("Fly", R"("now")"), binding + "/operation", "Holder has no operation 'Fly'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        std::vector<ContentError> errors;
        EXPECT_EQ(Load(c.binding, errors), nullptr) << "a file with problems yields nothing";
        bool found = false;
        std::string all;
        for (const ContentError& e : errors) {
            all += e.ToString() + "\n";
            // The place must match exactly and the message in part. Other problems may be reported
            // beside it; they are collected in `all` to explain a failure.
            if (e.where == c.where && e.problem.find(c.problem) != std::string::npos) {
                found = true;
                EXPECT_NE(e.file.find("Case.json"), std::string::npos) << e.ToString();
            }
        }
        EXPECT_TRUE(found) << "expected '" << c.problem << "' at '" << c.where << "'; got:\n"
                           << all;
    }
}

}  // namespace
}  // namespace engine::testing
