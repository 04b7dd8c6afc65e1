/*
 * Compares JsonReader::Parse with the nlohmann parser on well-formed text and checks what it
 * reports otherwise. Parse fills the json it is given and returns a result that tests false on
 * success, or else holds a place and a message. The place is a path of keys and array indices from
 * the root; for the syntax error tested here it is empty.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonReader.h"

namespace engine {
namespace {

using nlohmann::json;

// The pass before the parser must let through every well-formed text, whatever it holds.
TEST(JsonReader, WellFormedTextReadsAsTheParserReadsIt) {
    // Columns: text.
    const char* texts[] = {
        "{}",
        "[]",
        " \t\r\n{ } ",
        "\xEF\xBB\xBF{\"kind\": \"Template\"}",
        R"({"a": [1, -0, 0.5, -1.25e-3, 1E5, 2e+2, 123456789012345678901234567890]})",
        R"({"e\"s\\c\/a\bp\fe\n\r\t": "\u00e9\ud83d\ude00", "": null})",
        R"([true, false, null, "x", [[], {}], {"k": [{"k": {}}]}])",
        R"({"tiny": 1e-999, "zeros": 0.0000000000000000000000000000000000000001e-300})",
        "\"just a string\"",
        "-7",
    };
    // 1e-999 is too small for a double but still has to pass, whereas 1e999 in the next test is
    // refused.
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        json out;
        const auto problem = JsonReader::Parse(text, out);
        ASSERT_FALSE(problem) << problem->where << ": " << problem->problem;
        EXPECT_EQ(out, json::parse(text));
    }
}

// In the first case key a/b becomes a~1b and c~d becomes c~0d, the JSON Pointer escapes, and the
// final 1 is the array index. Column 21 is where the number starts, counted from 1 in the raw
// text.
TEST(JsonReader, AProblemNamesItsPlaceThroughEscapedKeys) {
    struct Case {
        std::string text;
        std::string where;
        std::string problem;
    };
    // Columns: text -> place and problem.
    const Case cases[] = {
        {R"({"a/b": {"c~d": [0, 1e999]}})", "/a~1b/c~0d/1",
         "number 1e999 is out of range, at line 1, column 21"},
        {R"({"\u00e9\/x": -9e999})", "/\xC3\xA9~1x",
         "number -9e999 is out of range, at line 1, column 15"},
        {"[0,\n 1,\n\n   [5e400]]", "/2/0", "number 5e400 is out of range, at line 4, column 5"},
        {"{\"\": 1e400}", "/", "number 1e400 is out of range, at line 1, column 6"},
        // The first problem in the text is the one reported; a syntax error keeps the parser's
        // words.
        {R"({"a": tru, "b": 1e999})", "",
         "not valid JSON: parse error at line 1, column 10: syntax error while parsing value - "
         "invalid literal; last read: '\"a\": tru,'"},
        {R"({"a": 1e999, "b": tru})", "/a", "number 1e999 is out of range, at line 1, column 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        json out;
        const auto problem = JsonReader::Parse(c.text, out);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->where, c.where);
        EXPECT_EQ(problem->problem, c.problem);
    }
}

TEST(JsonReader, NestingStopsAtTheLimitWhereverItGrows) {
    const auto nested = [](size_t levels, char open, char close) {
        return std::string(levels, open) + std::string(levels, close);
    };
    json out;
    EXPECT_FALSE(JsonReader::Parse(nested(JsonReader::kMaxDepth, '[', ']'), out));
    const auto problem = JsonReader::Parse(nested(JsonReader::kMaxDepth + 1, '[', ']'), out);
    ASSERT_TRUE(problem);
    // 257 opening brackets mean 256 steps down from the root, each to index 0; column 257 is the
    // bracket that goes too deep.
    std::string where;
    for (size_t i = 0; i < JsonReader::kMaxDepth; ++i) {
        where += "/0";
    }
    EXPECT_EQ(problem->where, where);
    EXPECT_EQ(problem->problem, "values nest more than 256 deep, at line 1, column 257");

    // These objects are never closed, yet the depth problem is the one reported, since it comes
    // earlier in the text than the missing ends.
    std::string objects;
    for (size_t i = 0; i <= JsonReader::kMaxDepth; ++i) {
        objects += "{\"k\": ";
    }
    const auto inObjects = JsonReader::Parse(objects, out);
    ASSERT_TRUE(inObjects);
    EXPECT_EQ(inObjects->where.substr(0, 6), "/k/k/k");
    // Each step is the two characters /k, so 256 steps give 512.
    EXPECT_EQ(inObjects->where.size(), 2 * JsonReader::kMaxDepth);
}

}  // namespace
}  // namespace engine
