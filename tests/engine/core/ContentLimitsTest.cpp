// Content that is well formed but pathological: nested too deep, numbers too long or too large,
// broken files that many others refer to. Each is refused with its file and place, at a cost
// that does not grow with the size of the pathology.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "engine/core/ContentCheck.h"
#include "engine/core/Prefab.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/ResourceCache.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// Zero times gives an empty string, which Chain(1) relies on. Reserving first keeps the texts of
// 100000 parts to one allocation.
std::string Repeat(std::string_view part, size_t times) {
    std::string out;
    out.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i) {
        out += part;
    }
    return out;
}

// An object with `depth` objects in its chain of children (itself included); the deepest one
// is `deepest`.
std::string Chain(size_t depth, const std::string& deepest = R"({"name": "Leaf"})") {
    // Chain(2) is one opener, the leaf and one closer: an object "N" whose only child is "Leaf".
    // `depth` must be at least 1, because depth - 1 is unsigned and would wrap round at 0.
    return Repeat(R"({"name": "N", "children": [)", depth - 1) + deepest + Repeat("]}", depth - 1);
}

// `root` is raw JSON and is not checked, so broken text can be passed through on purpose.
std::string TemplateOf(const std::string& root) {
    return R"({"kind": "Template", "root": )" + root + "}";
}

std::string All(const std::vector<ContentError>& errors) {
    std::string all;
    for (const ContentError& e : errors) {
        all += e.ToString() + "\n";
    }
    return all;
}

class ContentLimitsTest : public ::testing::Test {
protected:
    // `settings` is a copy, so clearing its scenes leaves the harness's own settings alone. The
    // cache is made once per test, and FilesLoaded therefore counts over the whole test.
    void SetUp() override {
        RegisterTestComponents();
        h = std::make_unique<SceneHarness>();
        settings = h->Rt().Settings();
        settings.scenes.clear();
        cache = std::make_unique<ResourceCache>(dir.Path(), settings);
    }
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir / path).parent_path());
        // Binary mode keeps "\n" a single byte on Windows too, so the file holds exactly the text
        // the expected lines and columns were counted on.
        std::ofstream(dir / path, std::ios::binary) << text;
    }
    std::vector<ContentError> Load(const std::string& path, const AssetType& type,
                                   std::shared_ptr<Asset>* out = nullptr) {
        std::vector<ContentError> errors;
        auto asset = cache->Load(path, type, errors);
        if (out) {
            *out = asset;
        }
        // Checked on each load: an asset comes back exactly when there are no problems, never a
        // half-read asset together with errors.
        EXPECT_EQ(asset == nullptr, !errors.empty()) << All(errors);
        return errors;
    }

    std::unique_ptr<SceneHarness> h;
    TempDir dir;
    ProjectSettings settings;
    std::unique_ptr<ResourceCache> cache;
};

TEST_F(ContentLimitsTest, ObjectsNestAtMost64Deep) {
    // Tall is 40 objects deep. An instance takes the place of the object it stands for, so
    // Chain(25) ending in Tall reaches 24 + 40 = 64 and loads, while Chain(26) reaches 25 + 40 =
    // 65 and is refused. The refusal points at the instance, 25 steps below the root, and not into
    // Tall.
    Write("Templates/Tall.json", TemplateOf(Chain(40)));
    struct Case {
        const char* what;
        std::string path;
        std::string text;
        std::string where;  // empty: loads
    };
    const std::string kDeep = "more than 64 deep";
    // Columns: what, file, its text -> the place of the refusal.
    const Case cases[] = {
        {"a template 64 deep", "Templates/T64.json", TemplateOf(Chain(64)), ""},
        {"a template 65 deep", "Templates/T65.json", TemplateOf(Chain(65)),
         "/root" + Repeat("/children/0", 64)},
        {"a scene 65 deep", "Scenes/S65.json",
         R"({"kind": "Scene", "objects": [{"name": "Other"}, )" + Chain(65) + "]}",
         "/objects/1" + Repeat("/children/0", 64)},
        {"an instance reaching 64", "Templates/I64.json",
         TemplateOf(Chain(25, R"({"template": "Templates/Tall"})")), ""},
        {"an instance reaching 65", "Templates/I65.json",
         TemplateOf(Chain(26, R"({"template": "Templates/Tall"})")),
         "/root" + Repeat("/children/0", 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.path, c.text);
        // Content paths are written without their extension; 5 is the length of ".json".
        const std::string path = c.path.substr(0, c.path.size() - 5);
        // Asking for the base type lets templates and scenes go through the same loop.
        const auto errors = Load(path, AssetType::Of<Asset>());
        if (c.where.empty()) {
            EXPECT_TRUE(errors.empty()) << All(errors);
            continue;
        }
        // Exactly one problem: the refusal is not repeated for each of the objects above it.
        ASSERT_EQ(errors.size(), 1u) << All(errors);
        EXPECT_EQ(errors[0].file, (dir / c.path).string());
        EXPECT_EQ(errors[0].where, c.where);
        EXPECT_NE(errors[0].problem.find(kDeep), std::string::npos) << errors[0].problem;
    }
}

TEST_F(ContentLimitsTest, ValuesNestedBeyondTheReadersLimitAreRefusedWithTheirPlace) {
    // The "numbers" list is the fifth level: the file, "root", "components", the component.
    const auto withNumbers = [](size_t levels) {
        // Brackets are balanced with nothing inside, so 2 levels give [[]].
        return TemplateOf(R"({"name": "R", "components": [{"component": "Holder", "numbers": )" +
                          Repeat("[", levels) + Repeat("]", levels) + "}]}");
    };
    // With "numbers" itself as level 5, n lists reach level 4 + n. 252 lists end at 256 and pass
    // the reader, so the complaint is the field's own, about a list where an integer belongs. 253
    // lists reach 257, and the refused list lies 252 steps inside the field. 100000 lists give
    // that same place, since reading stops at the first level too deep.
    struct Case {
        size_t levels;
        std::string where;
        std::string problem;
    };
    // Columns: levels of lists in the field -> place and part of the problem.
    const Case cases[] = {
        {252, "/root/components/0/numbers/0", "expected an integer, found an array"},
        {253, "/root/components/0/numbers" + Repeat("/0", 252),
         "values nest more than 256 deep, at line 1, column "},
        {100000, "/root/components/0/numbers" + Repeat("/0", 252),
         "values nest more than 256 deep, at line 1, column "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        Write("Templates/Case.json", withNumbers(c.levels));
        const auto errors = Load("Templates/Case", AssetType::Of<Prefab>());
        ASSERT_EQ(errors.size(), 1u) << All(errors);
        EXPECT_EQ(errors[0].where, c.where);
        // The expected text ends at "column ", so the column number itself is left open.
        EXPECT_NE(errors[0].problem.find(c.problem), std::string::npos) << errors[0].problem;
    }
}

TEST_F(ContentLimitsTest, FilesReferringToEachOtherAtMost64DeepLoad) {
    // Templates/F0 is an instance of F1, ..., F69 is a plain object.
    for (int i = 0; i < 70; ++i) {
        // Each file but the last is nothing more than an instance of the next, so one load of F0
        // would have to open all 70.
        Write(
            "Templates/F" + std::to_string(i) + ".json",
            TemplateOf(i == 69 ? std::string(R"({"name": "End"})")
                               : R"({"template": "Templates/F)" + std::to_string(i + 1) + R"("})"));
    }
    const auto deep = Load("Templates/F0", AssetType::Of<Prefab>());
    // F0 is the first file of the chain and F64 the 65th, which is refused as a whole, with an
    // empty place. F63 follows with the reference that failed. Files further up may add their own
    // problems, hence "at least 2".
    ASSERT_GE(deep.size(), 2u);
    EXPECT_EQ(deep[0].file, (dir / "Templates/F64.json").string()) << All(deep);
    EXPECT_EQ(deep[0].where, "");
    EXPECT_NE(deep[0].problem.find("more than 64 deep"), std::string::npos) << deep[0].problem;
    EXPECT_EQ(deep[1].file, (dir / "Templates/F63.json").string());
    EXPECT_EQ(deep[1].where, "/root/template");
    // From further down the chain is short enough: the refusal above was no fault of F6.
    std::shared_ptr<Asset> loaded;
    // F6 to F69 are 64 files, exactly the limit. Loading them also shows that the refusal of F64
    // was not remembered.
    EXPECT_TRUE(Load("Templates/F6", AssetType::Of<Prefab>(), &loaded).empty());
    EXPECT_TRUE(loaded);
}

TEST_F(ContentLimitsTest, ANumberTooLongIsRefusedQuotingOnlyItsStart) {
    // Columns: the number's text -> part of the problem.
    const std::pair<std::string, std::string> cases[] = {
        {Repeat("1", 100000),
         "a number of more than 256 characters, at line 2, column 40: "
         "1111111111111111111111111111111111111111…"},
        {"0." + Repeat("5", 300),
         "a number of more than 256 characters, at line 2, column 40: "
         "0.55555555555555555555555555555555555555…"},
    };
    for (const auto& [number, problem] : cases) {
        SCOPED_TRACE(number.substr(0, 10));
        Write("Templates/Case.json",
              "{\"kind\": \"Template\",\n \"root\": {\"name\": \"R\", \"position\": [0, " + number +
                  ", 0]}}");
        const auto errors = Load("Templates/Case", AssetType::Of<Prefab>());
        // The printed problems are cut, so that a failure does not fill the log with the huge
        // number.
        ASSERT_EQ(errors.size(), 1u) << All(errors).substr(0, 1000);
        EXPECT_EQ(errors[0].where, "/root/position/1");
        EXPECT_EQ(errors[0].problem, problem);
    }
}

TEST_F(ContentLimitsTest, AnOverflowingNumberIsReportedWithItsLineAndPlace) {
    // The first three numbers lie beyond the largest double, about 1.8e308. The third is 1 with
    // 200 zeros and e200, that is 1e400, in 205 characters: short enough for the length limit of
    // 256, so it is the range that refuses it.
    struct Case {
        std::string number;
        std::string where;  // empty: read, as 0
        std::string problem;
    };
    // Columns: the value of "speed" -> place and problem (a number too small for a double
    // reads as zero, as before).
    const Case cases[] = {
        {"1e999", "/root/components/0/speed", "number 1e999 is out of range, at line 4, column 38"},
        {"-2.5E+400", "/root/components/0/speed",
         "number -2.5E+400 is out of range, at line 4, column 38"},
        {"1" + Repeat("0", 200) + "e200", "/root/components/0/speed",
         "number 1000000000000000000000000000000000000000… is out of range, at line 4, column 38"},
        {"1e-999", "", ""},
        {"0." + Repeat("0", 200) + "1e-200", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.substr(0, 20));
        Write("Templates/Case.json",
              "{\"kind\": \"Template\",\n \"root\": {\"name\": \"R\",\n"
              "  \"components\": [\n"
              "    {\"component\": \"Holder\", \"speed\": " +
                  c.number + "}]}}");
        std::shared_ptr<Asset> loaded;
        const auto errors = Load("Templates/Case", AssetType::Of<Prefab>(), &loaded);
        if (c.where.empty()) {
            ASSERT_TRUE(errors.empty()) << All(errors);
            auto prefab = std::dynamic_pointer_cast<Prefab>(loaded);
            ASSERT_TRUE(prefab && prefab->Root());
            // Underflow is not an error: 1e-999 is nearer to zero than any double can be and reads
            // as 0.
            EXPECT_EQ(prefab->Root()->GetComponent<Holder>()->speed, 0.0f);
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << All(errors);
        EXPECT_EQ(errors[0].where, c.where);
        EXPECT_EQ(errors[0].problem, c.problem);
    }
}

TEST_F(ContentLimitsTest, ASyntaxErrorQuotesOnlyTheStartOfALongToken) {
    // Columns: the file's text -> the problem, whole.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"kind": "Template", "root": {"name": ")" + Repeat("a", 100000),
         "not valid JSON: parse error at line 1, column 100040: syntax error while parsing value "
         "- invalid string: missing closing quote; last read: "
         "'\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…'"},
        {R"({"kind": "Template", "root": )" + Repeat("t", 100000),
         "not valid JSON: parse error at line 1, column 31: syntax error while parsing value - "
         "invalid literal; last read: '\"root\": tt'"},
        {R"({"kind": "Template", "root": {"name": "R"} "extra"})",
         "not valid JSON: parse error at line 1, column 50: syntax error while parsing object - "
         "unexpected string literal; expected '}'"},
    };
    // Columns point at where reading stopped. In the first text 39 characters come before the
    // 100000 letters, so the end of input is column 100040. In the second the literal starts in
    // column 30 and goes wrong at its second "t", column 31. In the third, column 50 is the
    // closing quote of "extra".
    for (const auto& [text, problem] : cases) {
        SCOPED_TRACE(problem);
        Write("Templates/Case.json", text);
        const auto errors = Load("Templates/Case", AssetType::Of<Prefab>());
        ASSERT_EQ(errors.size(), 1u) << All(errors).substr(0, 1000);
        // Nothing was parsed that a JSON pointer could lead into, so the place is empty and the
        // message carries line and column.
        EXPECT_EQ(errors[0].where, "");
        EXPECT_EQ(errors[0].problem, problem);
    }
}

// Past the reader, a message that quotes a huge key or name keeps its start and its end.
TEST_F(ContentLimitsTest, AMessageQuotingAHugeKeyStaysShort) {
    // 1 << 20 is 1048576 characters, far more than the 8192 allowed below for the place and for
    // the message.
    const std::string key = Repeat("k", 1 << 20);
    Write("Templates/Case.json", TemplateOf(R"({"name": "R", ")" + key + R"(": 1})"));
    const auto errors = Load("Templates/Case", AssetType::Of<Prefab>());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_LE(errors[0].where.size(), 8192u);
    EXPECT_EQ(errors[0].where.substr(0, 8), "/root/kk");
    EXPECT_LE(errors[0].problem.size(), 8192u);
    EXPECT_EQ(errors[0].problem.substr(0, 16), "unknown key 'kkk");
    EXPECT_NE(errors[0].problem.find("kkk \u2026 kkk"), std::string::npos);
    // The last 14 characters are the words after the quoted key, so the shortening takes from the
    // middle and the sentence still ends properly.
    EXPECT_EQ(errors[0].problem.substr(errors[0].problem.size() - 14), "' of an object");
}

TEST_F(ContentLimitsTest, ABrokenFileIsReadOnceHoweverManyFilesReferToIt) {
    Write("Templates/B.json", TemplateOf(R"({"name": "B", "position": [1e999, 0, 0]})"));
    for (const char* a : {"A1", "A2", "A3"}) {
        Write(std::string("Templates/") + a + ".json",
              TemplateOf(R"({"name": "A", "children": [{"template": "Templates/B"}]})"));
    }
    const std::vector<ContentError> errors = CheckContent(*cache);
    size_t ofB = 0;
    size_t referrers = 0;
    // Summing per kind shows where the four problems come from: one from B itself and one from
    // each of its three referrers.
    for (const ContentError& e : errors) {
        ofB += e.file == (dir / "Templates/B.json").string() ? 1 : 0;
        referrers += e.problem == "cannot load template 'Templates/B'" ? 1 : 0;
    }
    EXPECT_EQ(ofB, 1u) << All(errors);
    EXPECT_EQ(referrers, 3u) << All(errors);
    EXPECT_EQ(errors.size(), 4u) << All(errors);
    // Four files, four reads: B counts once although three others asked for it.
    EXPECT_EQ(cache->FilesLoaded(), 4u);

    // Mended, it loads; a referrer then finds it.
    Write("Templates/B.json", TemplateOf(R"({"name": "B"})"));
    EXPECT_TRUE(Load("Templates/B", AssetType::Of<Prefab>()).empty());
    // The count rises because a failed load is not kept for later calls: B is read again from its
    // mended text.
    EXPECT_EQ(cache->FilesLoaded(), 5u);
    EXPECT_TRUE(Load("Templates/A1", AssetType::Of<Prefab>()).empty());
    // One more read, for A1 alone. B is now held by the cache and is not read a second time.
    EXPECT_EQ(cache->FilesLoaded(), 6u);
}

}  // namespace
}  // namespace engine::testing
