/*
 * Checks what content files turn into: scenes and templates with their references resolved,
 * records shared through the cache, and problems reported with file and place. ContentTest works
 * on the harness's own content, through Resources and Spawn. BadContentTest adds a temporary
 * folder with a cache of its own, where a test writes the text it needs and loads it. A loaded
 * Prefab holds objects that are not live; Instantiate makes the live copy, and much of the
 * checking is that references in the copy point into the copy. Component types must be registered
 * before any of this.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestComponents.h"
#include "engine/core/Objects.h"
#include "engine/core/ResourceCache.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestComponents();
        // The recorded events are shared by the whole test program, so they are emptied here and
        // EventsOf then reports this test's own.
        ClearEvents();
        h = std::make_unique<SceneHarness>();
    }
    std::unique_ptr<SceneHarness> h;
};

TEST_F(ContentTest, SceneReferencesAndBindingsResolveByPath) {
    ASSERT_TRUE(h->LoadScene("Home"));
    GameObject* button = GameObject::Find("Canvas/Button");
    ASSERT_NE(button, nullptr);
    auto* holder = button->GetComponent<Holder>();
    // GameObject::Find searches the live scene, so an equal pointer means that the reference was
    // moved along with the copy.
    EXPECT_EQ(holder->target.Get(), GameObject::Find("Manager"))
        << "references point at the live copies, not at the scene file's objects";
    ASSERT_EQ(holder->onPress.bindings.size(), 1u);
    holder->onPress.Invoke();
    holder->onPress.Invoke();
    // Press adds one per call, and the scene's single binding is called twice.
    EXPECT_EQ(holder->presses, 2);
}

TEST_F(ContentTest, InstancesGetTheirOwnCopiesOfInternalReferences) {
    auto prefab = Resources::Load<Prefab>("Templates/Target");
    ASSERT_TRUE(prefab);
    // Two instances at different places: a reference still shared with the template, or with the
    // other instance, would fail for at least one of them in the loop below.
    GameObject* a = Instantiate(*prefab, Vector3(1, 0, 0), Quaternion::Identity());
    GameObject* b = Instantiate(*prefab, Vector3(-1, 0, 0), Quaternion::Identity());
    // An instance takes the template's name with "(Clone)" added, while tag and layer are taken
    // over unchanged.
    EXPECT_EQ(a->Name(), "Target(Clone)");
    EXPECT_EQ(a->Tag(), "Target");
    EXPECT_EQ(a->Layer(), LayerMask::NameToLayer("Targets"));
    for (GameObject* go : {a, b}) {
        auto* holder = go->GetComponent<Holder>();
        GameObject* plate = &go->GetTransform().Find("Plate")->GetGameObject();
        EXPECT_EQ(holder->target.Get(), plate);
        // The three references differ in type: an object, its Transform and a component. Each is
        // moved to the matching part of the same instance.
        EXPECT_EQ(holder->pivot.Get(), &plate->GetTransform());
        EXPECT_EQ(holder->buddy.Get(), go->GetComponent<Recorder>());
        EXPECT_EQ(holder->count, 3);
    }
    // A world position: the plate followed its root to x = -1, so it hangs below the new root and
    // did not stay with the template.
    EXPECT_NEAR(b->GetTransform().Find("Plate")->Position().x, -1.0f, 1e-6f);
    // Two pairs for two instances, each awake and enabled before the next is made. Loading the
    // template added none, as its own objects are never woken.
    EXPECT_EQ(EventsOf("target"),
              (std::vector<std::string>{"Awake", "OnEnable", "Awake", "OnEnable"}));

    // A copy of a live object redirects references inside it the same way.
    GameObject* c = Instantiate(*a);
    EXPECT_EQ(c->GetComponent<Holder>()->target.Get(),
              &c->GetTransform().Find("Plate")->GetGameObject());
}

TEST_F(ContentTest, NestedInstancesTakeOverridesAndReferencesAcrossThem) {
    GameObject* rack = h->Spawn("Templates/Nested");
    ASSERT_NE(rack, nullptr);
    Transform* first = rack->GetTransform().Find("First");
    Transform* second = rack->GetTransform().Find("Second");
    ASSERT_TRUE(first && second);
    // First has its count overridden to 7, while Second keeps the template's 3. An override
    // therefore changes one instance and not the template that both come from.
    auto* holder = first->GetGameObject().GetComponent<Holder>();
    EXPECT_EQ(holder->count, 7);
    // This reference is set by the outer template and leads from one nested instance to its
    // sibling, so it can be resolved only when both exist.
    EXPECT_EQ(holder->target.Get(), &second->GetGameObject());
    EXPECT_EQ(holder->pivot.Get(), first->Find("Plate")) << "the nested template's own references";
    EXPECT_NEAR(first->LocalPosition().x, 2.0f, 1e-6f);
    // Being active is a property of the object and not of a component, and it can be overridden
    // per instance too.
    EXPECT_FALSE(second->GetGameObject().ActiveSelf());
    EXPECT_EQ(second->GetGameObject().GetComponent<Holder>()->count, 3);
}

TEST_F(ContentTest, RecordsAndTheCache) {
    auto strong = Resources::Load<TestAsset>("Records/Strong");
    ASSERT_TRUE(strong);
    // The name is the last part of the content path; the file does not have to state it.
    EXPECT_EQ(strong->Name(), "Strong");
    EXPECT_EQ(strong->Path(), "Records/Strong");
    EXPECT_FLOAT_EQ(strong->power, 2.5f);
    EXPECT_EQ(strong->label, "strong");
    // "next" names another record, which is loaded along with this one.
    ASSERT_TRUE(strong->next);
    EXPECT_FLOAT_EQ(strong->next->power, 0.5f);
    EXPECT_EQ(Resources::Load<TestAsset>("Records/Strong"), strong) << "loaded once, then shared";
    // The same pointer, not merely equal contents: references inside records go through the same
    // cache as direct loads.
    EXPECT_EQ(Resources::Load<TestAsset>("Records/Weak"), strong->next);

    // The file is good and already loaded, but it is no Template. The caller gets null and the
    // reason goes to the log, as this form of Load has no list of errors to fill.
    EXPECT_EQ(Resources::Load<Prefab>("Records/Strong"), nullptr);
    EXPECT_TRUE(h->Log().Contains(LogLevel::Error, "expected a Template"));
}

// Writes content files into a folder of their own, beside the tests' settings.
class BadContentTest : public ContentTest {
protected:
    // The base goes first: it registers the types and creates `h`, whose settings the cache is
    // built with.
    void SetUp() override {
        ContentTest::SetUp();
        cache = std::make_unique<ResourceCache>(dir.Path(), h->Rt().Settings());
        Write("Records/Good.json", R"({"kind": "TestAsset", "power": 1})");
        Write("Templates/Other.json", R"({"kind": "Template", "root": {"name": "Other"}})");
    }
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
    // Loads Templates/Case (written from `text`) and returns its problems.
    std::vector<ContentError> LoadCase(const std::string& text) {
        // The same file is overwritten on each call while the cache stays. That works because a
        // failed load is not kept, so the next call reads the new text. Texts that are meant to
        // load use the cache directly, since a non-null asset fails the check here.
        Write("Templates/Case.json", text);
        std::vector<ContentError> errors;
        auto asset = cache->Load("Templates/Case", AssetType::Of<Prefab>(), errors);
        EXPECT_EQ(asset, nullptr) << "a file with problems yields nothing";
        return errors;
    }

    // Declared before the cache, so the folder is removed after the cache is gone.
    TempDir dir;
    std::unique_ptr<ResourceCache> cache;
};

// The object paths in the tests rest on these two names: "Root" and "Root/Child". `component` is
// the first component, so its fields lie under /root/components/0. `extraChildren` is pasted after
// the first child and must start with a comma.
std::string Template(const std::string& component, const std::string& extraChildren = "") {
    return R"({"kind": "Template", "root": {"name": "Root", "components": [)" + component +
           R"(], "children": [{"name": "Child"})" + extraChildren + "]}}";
}

TEST_F(BadContentTest, EveryProblemNamesTheFileThePlaceAndWhatIsWrong) {
    struct Case {
        std::string text;
        std::string where;    // JSON pointer of the problem
        std::string problem;  // part of the message
    };
    // Each text has one thing wrong, and the place is as narrow as the problem allows: the entry
    // in a list (numbers/1), the key inside a nested record (settings/strength), or the whole file
    // when a key is missing. The ambiguous case adds a second "Child", so that "Root/Child" fits
    // two objects. The curve case mixes a pair and an object among its keys. Column 57 in the
    // second text is the first digit of 1e999.
    const Case cases[] = {
        {"{\"kind\": \"Template\", ", "", "not valid JSON"},
        {R"({"kind": "Template", "root": {"name": "R", "position": [1e999, 0, 0]}})",
         "/root/position/0", "number 1e999 is out of range, at line 1, column 57"},
        {"[1, 2]", "/kind", "must be an object with a \"kind\""},
        {R"({"kind": "Blob"})", "/kind", "unknown kind 'Blob'"},
        {R"({"kind": "Template"})", "", "a template needs a \"root\""},
        {R"({"kind": "Template", "root": {"name": "R"}, "extra": 1})", "/extra",
         "unknown key 'extra'"},
        {R"({"kind": "Template", "root": {"name": "R", "colour": 1}})", "/root/colour",
         "unknown key 'colour'"},
        {R"({"kind": "Template", "root": {"name": "R", "tag": "Nope"}})", "/root/tag",
         "tag 'Nope' is not declared"},
        {R"({"kind": "Template", "root": {"name": "R", "layer": "Nope"}})", "/root/layer",
         "layer 'Nope' is not declared"},
        {R"({"kind": "Template", "root": {"name": "a/b"}})", "/root/name", "cannot contain '/'"},
        {R"({"kind": "Template", "root": {"name": "R", "position": [1, 2]}})", "/root/position",
         "expected [x, y, z]"},
        {R"({"kind": "Template", "root": {"name": "R", "set": {}}})", "/root/set",
         "only applies to an instance"},
        {Template(R"({"component": "Nope"})"), "/root/components/0/component",
         "unknown component type 'Nope'"},
        {Template(R"({"type": "Holder"})"), "/root/components/0", "expected {\"component\""},
        {Template(R"({"component": "Holder", "speedy": 1})"), "/root/components/0/speedy",
         "unknown field 'speedy'"},
        {Template(R"({"component": "Holder", "speed": "fast"})"), "/root/components/0/speed",
         "expected a number, found a string"},
        {Template(R"({"component": "Holder", "flag": 1})"), "/root/components/0/flag",
         "expected true or false, found an integer"},
        {Template(R"({"component": "Holder", "count": 1.5})"), "/root/components/0/count",
         "expected an integer, found a number"},
        {Template(R"({"component": "Holder", "count": 3000000000})"), "/root/components/0/count",
         "out of range"},
        {Template(R"({"component": "Holder", "mode": "Fly"})"), "/root/components/0/mode",
         "'Fly' is not a member of TestMode (one of: Idle, Run, Jump)"},
        {Template(R"({"component": "Holder", "tint": "#12345"})"), "/root/components/0/tint",
         "is not a colour"},
        {Template(R"({"component": "Holder", "numbers": [1, "two"]})"),
         "/root/components/0/numbers/1", "expected an integer"},
        {Template(R"({"component": "Holder", "settings": {"strength": 2}})"),
         "/root/components/0/settings/strength", "unknown field 'strength'"},
        {Template(R"({"component": "Holder", "records": [{"who": "Root/Gone"}]})"),
         "/root/components/0/records/0/who", "no object 'Gone'"},
        {Template(R"({"component": "Holder", "curve": [[0, 1], {"time": 1}]})"),
         "/root/components/0/curve", "write every key of a curve the same way"},
        {Template(R"({"component": "Holder", "target": "Root/Missing"})"),
         "/root/components/0/target", "no object 'Missing' at 'Root'"},
        {Template(R"({"component": "Holder", "target": "Elsewhere"})"), "/root/components/0/target",
         "no object 'Elsewhere' at the top of the file"},
        {Template(R"({"component": "Holder", "target": 5})"), "/root/components/0/target",
         "expected the path of an object"},
        {Template(R"({"component": "Holder", "buddy": "Root"})"), "/root/components/0/buddy",
         "'Root' has no"},
        {Template(R"({"component": "Holder", "target": "Root/Child"})", R"(, {"name": "Child"})"),
         "/root/components/0/target", "ambiguous"},
        {Template(
             R"({"component": "Holder", "onPress": [{"target": "Root", "component": "Holder", "operation": "Fly"}]})"),
         "/root/components/0/onPress/0/operation", "Holder has no operation 'Fly'"},
        {Template(
             R"({"component": "Holder", "onPress": [{"target": "Root/Child", "component": "Holder", "operation": "Press"}]})"),
         "/root/components/0/onPress/0/component", "'Root/Child' has no Holder"},
        {Template(
             R"({"component": "Holder", "onPress": [{"target": "Root", "component": "Nope", "operation": "Press"}]})"),
         "/root/components/0/onPress/0/component", "unknown component type 'Nope'"},
        {Template(R"({"component": "Holder", "asset": "Records/Missing"})"),
         "/root/components/0/asset", "cannot load TestAsset 'Records/Missing'"},
        {Template(R"({"component": "Holder", "asset": "Templates/Other"})"),
         "/root/components/0/asset", "cannot load TestAsset 'Templates/Other'"},
        {Template(R"({"component": "Holder", "asset": "../outside"})"), "/root/components/0/asset",
         "cannot load TestAsset '../outside'"},
        {R"({"kind": "Template", "root": {"template": "Templates/Case"}})", "/root/template",
         "cannot load template 'Templates/Case'"},
        {R"({"kind": "Template", "root": {"template": "Templates/Nowhere"}})", "/root/template",
         "cannot load template 'Templates/Nowhere'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<ContentError> errors = LoadCase(c.text);
        bool found = false;
        for (const ContentError& e : errors) {
            // One match is enough, as a single mistake can give rise to further problems; the
            // place is compared whole and the message in part.
            if (e.where == c.where && e.problem.find(c.problem) != std::string::npos) {
                found = true;
                EXPECT_NE(e.file.find("Case.json"), std::string::npos) << e.ToString();
            }
        }
        // Built for the failure message, so that it shows what was reported instead.
        std::string all;
        for (const ContentError& e : errors) {
            all += e.ToString() + "\n";
        }
        EXPECT_TRUE(found) << "expected '" << c.problem << "' at '" << c.where << "'; got:\n"
                           << all;
    }
}

TEST_F(BadContentTest, AFileThatContainsItselfIsNamedAsSuch) {
    // The root is an instance of the very file being read, so loading it asks for itself again
    // before it is done.
    const auto errors = LoadCase(R"({"kind": "Template", "root": {"template": "Templates/Case"}})");
    bool cycle = false;
    for (const auto& e : errors) {
        // The test does not fix which entry names the cycle, because the reference that failed is
        // reported too.
        cycle = cycle || e.problem.find("'Templates/Case' contains itself") != std::string::npos;
    }
    EXPECT_TRUE(cycle);
}

TEST_F(BadContentTest, EscapingTheContentFolderIsRefused) {
    // Columns: content path that must never reach the file system.
    const char* paths[] = {"../outside",
                           "/etc/passwd",
                           "Records/../Records/Good",
                           "Records//Good",
                           "C:/x",
                           "Records\\Good",
                           ""};
    // "Records/../Records/Good" would lead to a file that exists, and it is refused all the same:
    // the form of the path decides, not where it ends up.
    for (const char* p : paths) {
        std::vector<ContentError> errors;
        EXPECT_EQ(cache->Load(p, AssetType::Of<Asset>(), errors), nullptr) << p;
        ASSERT_FALSE(errors.empty()) << p;
    }
    std::vector<ContentError> errors;
    // The same record by its plain path loads, so the refusals above are due to the paths and not
    // to the folder or the cache.
    EXPECT_NE(cache->Load("Records/Good", AssetType::Of<Asset>(), errors), nullptr);
}

// An instance's overrides: a record merges field by field (what it leaves out keeps the
// template's value); a list replaces the template's list whole, each entry starting from the
// defaults, so a designer reads the scene alone to know what an overridden list holds.
TEST_F(BadContentTest, AnOverridingListReplacesItsEntriesWhileARecordMerges) {
    // Base sets a value in every place that the override touches, so a value left over can be told
    // from a default.
    Write("Templates/Base.json", Template(R"({"component": "Holder",
        "settings": {"power": 3, "who": "Root"},
        "records": [{"power": 5, "who": "Root"}, {"power": 6}], "numbers": [1, 2, 3]})"));
    // "set" names the component by its type and then the fields to change. "name" gives the
    // instance's root its own name, Inner in place of Root.
    Write("Templates/Case.json", R"({"kind": "Template", "root": {"name": "Top", "children": [
        {"template": "Templates/Base", "name": "Inner", "set": {"Holder": {
            "settings": {"power": 4}, "records": [{}, {"power": 2}], "numbers": [9]}}}]}})");
    std::vector<ContentError> errors;
    auto prefab = std::dynamic_pointer_cast<Prefab>(
        cache->Load("Templates/Case", AssetType::Of<Prefab>(), errors));
    ASSERT_TRUE(prefab) << (errors.empty() ? "" : errors[0].ToString());
    GameObject* inner = &prefab->Root()->GetTransform().GetChild(0)->GetGameObject();
    auto* c = inner->GetComponent<Holder>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->settings.power, 4.0f);
    // `who` was written as "Root" in Base and now means the root of this instance, although that
    // object is called Inner here.
    EXPECT_EQ(c->settings.who.Get(), inner) << "the record keeps what the override leaves out";
    ASSERT_EQ(c->records.size(), 2u);
    // The override's first entry is {}. Merging would have kept 5 from the template; the default
    // is 1.
    EXPECT_FLOAT_EQ(c->records[0].power, 1.0f) << "an entry starts from the defaults";
    EXPECT_EQ(c->records[0].who.Get(), nullptr) << "nothing of the template's entry survives";
    EXPECT_FLOAT_EQ(c->records[1].power, 2.0f);
    // One entry replaces three; 2 and 3 do not remain behind the 9.
    EXPECT_EQ(c->numbers, (std::vector<int32_t>{9}));
}

TEST_F(BadContentTest, AllFieldKindsReadAsWritten) {
    // The values differ from what an untouched field could be expected to hold, so that a field
    // skipped by the reader shows up.
    Write("Templates/All.json", Template(R"({"component": "Holder",
        "flag": true, "count": -12, "big": 9000000000, "speed": 2.5, "title": "héllo",
        "mode": "Jump", "size": [3, 4], "offset": [1, 2, 3], "tint": "#FF800080",
        "turn": [0, 90, 0], "curve": [[0, 0], [1, 2], [2, 0]],
        "target": "Root/Child", "pivot": "Root", "points": ["Root", "Root/Child"],
        "numbers": [5, 6, 7], "settings": {"power": 4, "who": "Root/Child"},
        "records": [{"power": 1}, {"power": 2, "who": "Root"}], "asset": "Records/Good",
        "Level": 99, "enabled": false})"));
    std::vector<ContentError> errors;
    auto prefab = std::dynamic_pointer_cast<Prefab>(
        cache->Load("Templates/All", AssetType::Of<Prefab>(), errors));
    ASSERT_TRUE(prefab) << (errors.empty() ? "" : errors[0].ToString());
    // These checks look at the prefab's own objects, before any copy is made, so they cover
    // reading alone.
    GameObject* root = prefab->Root();
    GameObject* child = &root->GetTransform().GetChild(0)->GetGameObject();
    auto* c = root->GetComponent<Holder>();
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->count, -12);
    // 9000000000 does not fit in 32 bits, so it would come out changed if it passed through a
    // narrower integer.
    EXPECT_EQ(c->big, 9000000000LL);
    EXPECT_FLOAT_EQ(c->speed, 2.5f);
    EXPECT_EQ(c->title, "héllo");
    EXPECT_EQ(c->mode, TestMode::Jump);
    EXPECT_EQ(c->size, Vector2(3, 4));
    EXPECT_EQ(c->offset, Vector3(1, 2, 3));
    // "#FF800080" is red FF, green 80, blue 00, alpha 80. Hexadecimal 80 is 128, so green and
    // alpha are both 128 / 255.
    EXPECT_FLOAT_EQ(c->tint.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c->tint.a, 128.0f / 255.0f);
    // The turn is given as angles in degrees: 90 about y takes the forward axis to +x. The
    // tolerance allows for rounding in the rotation.
    EXPECT_NEAR((c->turn * Vector3::Forward()).x, 1.0f, 1e-5f);
    // 1 is the time of the middle key, where the curve has that key's value, 2, whatever its shape
    // in between.
    EXPECT_FLOAT_EQ(c->curve.Evaluate(1.0f), 2.0f);
    EXPECT_EQ(c->target.Get(), child);
    EXPECT_EQ(c->pivot.Get(), &root->GetTransform());
    ASSERT_EQ(c->points.size(), 2u);
    EXPECT_EQ(c->points[1].Get(), &child->GetTransform());
    EXPECT_EQ(c->numbers, (std::vector<int32_t>{5, 6, 7}));
    EXPECT_FLOAT_EQ(c->settings.power, 4.0f);
    EXPECT_EQ(c->settings.who.Get(), child);
    ASSERT_EQ(c->records.size(), 2u);
    EXPECT_EQ(c->records[1].who.Get(), root);
    ASSERT_TRUE(c->asset);
    EXPECT_FLOAT_EQ(c->asset->power, 1.0f);
    // 99 was written and 15 is read back, so the value was limited on its way in; writing straight
    // to a field would have kept 99.
    EXPECT_EQ(c->Level(), 15) << "a property goes through its setter";
    EXPECT_FALSE(c->Enabled());

    // The live copy carries every value, with references moved to the copies.
    GameObject* copy = Instantiate(*prefab);
    auto* cc = copy->GetComponent<Holder>();
    GameObject* copyChild = &copy->GetTransform().GetChild(0)->GetGameObject();
    EXPECT_EQ(cc->count, -12);
    EXPECT_EQ(cc->title, "héllo");
    EXPECT_EQ(cc->settings.who.Get(), copyChild);
    // The reference sits in a record inside a list, so moving references has to reach into both.
    // "Root" becomes the copy itself.
    EXPECT_EQ(cc->records[1].who.Get(), copy);
    EXPECT_EQ(cc->points[0].Get(), &copy->GetTransform());
    EXPECT_EQ(cc->asset, c->asset) << "assets are shared, not copied";
    EXPECT_EQ(cc->Level(), 15);
    EXPECT_FALSE(cc->Enabled());
    EXPECT_TRUE(EventsOf("recorder").empty());
}

TEST_F(ContentTest, ABadTemplateLeavesTheSceneAsItWas) {
    ASSERT_TRUE(h->LoadScene("Level"));
    // Taken after the scene has loaded, so the comparison below is about the two failed calls
    // alone.
    const size_t before = h->GetWorld().ObjectCount();
    EXPECT_EQ(h->Spawn("Templates/Missing"), nullptr);
    // A null template is answered with null and not with an empty object.
    EXPECT_EQ(Instantiate(std::shared_ptr<Prefab>()), nullptr);
    // A frame is run before counting again, so that anything put off until then would be seen in
    // the count.
    h->Frame();
    EXPECT_EQ(h->GetWorld().ObjectCount(), before);
    EXPECT_TRUE(h->Log().Contains(LogLevel::Error, "no content file for 'Templates/Missing'"));
}

}  // namespace
}  // namespace engine::testing
