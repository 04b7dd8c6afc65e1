// Index of this file:
//   [SECTION] Round trips through the file
//   [SECTION] Reading, types, deleting
//   [SECTION] Flush writes only what changed
//   [SECTION] Damaged files
//   [SECTION] Atomic replacement
//   [SECTION] Two games on one data folder
//   [SECTION] Prefs: the current runtime's store

#include "engine/core/KeyValueStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/core/LogSinks.h"
#include "engine/core/ReadFile.h"
#include "support/FileText.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::Mentions;
using testing::ReadAll;
using testing::WriteAll;
using namespace std::string_literals;

uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    // The temporary file's name of earlier versions, as a kill may have left it.
    fs::path Temp() const { return fs::path(file.string() + ".tmp"); }
    // Every temporary file of the store's file, whatever its name.
    std::vector<fs::path> TemporaryFiles() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            if (entry.path().filename().string().rfind("prefs.json.tmp", 0) == 0) {
                out.push_back(entry.path());
            }
        }
        return out;
    }

    testing::TempDir dir;
    fs::path file = dir / "prefs.json";
    CaptureLogSink log;
};

// =================================================================================================
// [SECTION] Round trips through the file

TEST_F(KeyValueStoreTest, IntsRoundTripThroughTheFile) {
    const std::vector<int> values = {0, 1, -1, 42, 1 << 30, 16777217, INT_MAX, INT_MIN};
    {
        KeyValueStore store(file);
        for (size_t i = 0; i < values.size(); ++i) {
            store.SetInt("int" + std::to_string(i), values[i]);
        }
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore reopened(file);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(reopened.GetInt("int" + std::to_string(i), 7), values[i]) << "index " << i;
    }
    EXPECT_EQ(log.CountOf(LogLevel::Warning) + log.CountOf(LogLevel::Error), 0);
}

TEST_F(KeyValueStoreTest, FloatsRoundTripBitExact) {
    // Values a decimal text form tends to mangle: not exact in decimal, subnormal, signed zero,
    // extremes, integers past float precision.
    const std::vector<float> values = {0.1f,
                                       1e-30f,
                                       -0.0f,
                                       0.0f,
                                       1.0f / 3.0f,
                                       -2.5f,
                                       2.0f,
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::denorm_min(),
                                       -std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::nextafter(1.0f, 2.0f),
                                       16777216.0f,
                                       123456.789f};
    {
        KeyValueStore store(file);
        for (size_t i = 0; i < values.size(); ++i) {
            store.SetFloat("float" + std::to_string(i), values[i]);
        }
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore reopened(file);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(Bits(reopened.GetFloat("float" + std::to_string(i), 7.0f)), Bits(values[i]))
            << "index " << i << " value " << values[i];
    }
}

TEST_F(KeyValueStoreTest, NonFiniteFloatsRoundTripWithoutDamagingTheFile) {
    // JSON has no infinity or NaN; writing them as a bare number would make the whole file
    // unreadable at the next start, losing every other value with it.
    {
        KeyValueStore store(file);
        store.SetFloat("inf", std::numeric_limits<float>::infinity());
        store.SetFloat("-inf", -std::numeric_limits<float>::infinity());
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetInt("other", 3);
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(reopened.GetFloat("-inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(reopened.GetFloat("nan", 1.0f)));
    EXPECT_EQ(reopened.GetInt("other"), 3);
    EXPECT_EQ(log.CountOf(LogLevel::Warning), 0);
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(KeyValueStoreTest, StringsAndKeysRoundTripByteForByte) {
    const std::vector<std::string> values = {
        "",
        "plain",
        "Zielscheibe – 🎯 日本語 Ελληνικά",
        "say \"hi\" and 'bye'",
        "line one\nline two\r\nline three",
        "tab\there, backslash \\ and slash /",
        "\\u0041 is not an escape here",
        "embedded\0nul"s,
        "\x01\x1f control bytes",
        "{\"format\": 1, \"values\": {}}",
        std::string(10000, 'x'),
    };
    {
        KeyValueStore store(file);
        for (const std::string& v : values) {
            // The value doubles as its key so awkward keys are covered too.
            store.SetString(v, v);
        }
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore reopened(file);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_TRUE(reopened.HasKey(values[i])) << "index " << i;
        EXPECT_EQ(reopened.GetString(values[i], "fallback"), values[i]) << "index " << i;
    }
}

TEST_F(KeyValueStoreTest, StringThatIsNotUtf8DoesNotStopTheSave) {
    // The JSON writer refuses invalid UTF-8; that must not throw out of Flush (the runtime
    // flushes in its destructor) nor cost the other values.
    {
        KeyValueStore store(file);
        store.SetInt("score", 12);
        store.SetString("name", "ok\xff");
        EXPECT_NO_THROW(EXPECT_TRUE(store.Flush()));
    }
    KeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetInt("score"), 12);
    EXPECT_EQ(reopened.GetString("name"), "ok\xEF\xBF\xBD");  // U+FFFD for the bad byte
}

TEST_F(KeyValueStoreTest, MissingFoldersAreCreatedOnFlush) {
    // The data folder does not exist before the first start.
    const fs::path nested = dir / "new" / "folder" / "prefs.json";
    {
        KeyValueStore store(nested);
        store.SetInt("score", 4);
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_EQ(KeyValueStore(nested).GetInt("score"), 4);
}

// =================================================================================================
// [SECTION] Reading, types, deleting

TEST_F(KeyValueStoreTest, AbsentKeyReadsTheDefault) {
    KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetInt("missing", -9), -9);
    EXPECT_EQ(store.GetFloat("missing"), 0.0f);
    EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(store.HasKey("missing"));
}

TEST_F(KeyValueStoreTest, ValueOfAnotherTypeReadsTheDefaultBeforeAndAfterReload) {
    // 2.0f and "5" look like an int in text; they must keep their own type through the file.
    auto fill = [](KeyValueStore& store) {
        store.SetInt("int", 5);
        store.SetFloat("float", 2.0f);
        store.SetString("string", "5");
    };
    auto check = [](const KeyValueStore& store, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(store.GetInt("int", -1), 5);
        EXPECT_EQ(store.GetFloat("int", -1.0f), -1.0f);
        EXPECT_EQ(store.GetString("int", "d"), "d");
        EXPECT_EQ(store.GetFloat("float", -1.0f), 2.0f);
        EXPECT_EQ(store.GetInt("float", -1), -1);
        EXPECT_EQ(store.GetString("float", "d"), "d");
        EXPECT_EQ(store.GetString("string", "d"), "5");
        EXPECT_EQ(store.GetInt("string", -1), -1);
        EXPECT_EQ(store.GetFloat("string", -1.0f), -1.0f);
    };
    KeyValueStore store(file);
    fill(store);
    check(store, "in memory");
    ASSERT_TRUE(store.Flush());
    check(KeyValueStore(file), "after reload");
}

TEST_F(KeyValueStoreTest, SettingAnotherTypeReplacesTheValue) {
    KeyValueStore store(file);
    store.SetInt("volume", 3);
    store.SetFloat("volume", 0.5f);
    EXPECT_EQ(store.GetFloat("volume"), 0.5f);
    EXPECT_EQ(store.GetInt("volume", -1), -1);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(KeyValueStore(file).GetFloat("volume"), 0.5f);
}

TEST_F(KeyValueStoreTest, DeleteKeyRemovesOnlyThatKeyAndDeleteAllRemovesEverything) {
    {
        KeyValueStore store(file);
        store.SetInt("a", 1);
        store.SetFloat("b", 2.0f);
        store.SetString("c", "three");
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_TRUE(store.HasKey("b"));
        EXPECT_TRUE(store.HasKey("c"));
        store.DeleteKey("b");
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetFloat("b", -1.0f), -1.0f);
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_TRUE(store.HasKey("c"));
        ASSERT_TRUE(store.Flush());
    }
    {
        KeyValueStore store(file);
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetInt("a"), 1);
        EXPECT_EQ(store.GetString("c"), "three");
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("c"));
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore reopened(file);
    EXPECT_FALSE(reopened.HasKey("a"));
    EXPECT_FALSE(reopened.HasKey("c"));
}

// =================================================================================================
// [SECTION] Flush writes only what changed

struct ChangeCase {
    const char* name;
    std::function<void(KeyValueStore&)> change;
    bool changes;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyValueStoreChangeTest : public KeyValueStoreTest,
                                public ::testing::WithParamInterface<ChangeCase> {};

// Starting from {i: 1, f: 0.5, z: 0.0, s: "x"}: the operation, and whether it is a change
// that must reach the file.
const ChangeCase kChangeCases[] = {
    {"SameInt", [](KeyValueStore& s) { s.SetInt("i", 1); }, false},
    {"SameFloat", [](KeyValueStore& s) { s.SetFloat("f", 0.5f); }, false},
    {"SameString", [](KeyValueStore& s) { s.SetString("s", "x"); }, false},
    {"DeleteAbsentKey", [](KeyValueStore& s) { s.DeleteKey("absent"); }, false},
    {"OnlyReads",
     [](KeyValueStore& s) {
         (void)s.GetInt("i");
         (void)s.GetFloat("absent");
         (void)s.HasKey("s");
     },
     false},
    {"OtherInt", [](KeyValueStore& s) { s.SetInt("i", 2); }, true},
    {"OtherFloat", [](KeyValueStore& s) { s.SetFloat("f", 0.25f); }, true},
    {"OtherString", [](KeyValueStore& s) { s.SetString("s", "y"); }, true},
    {"SameNumberOtherType", [](KeyValueStore& s) { s.SetFloat("i", 1.0f); }, true},
    // 0.0 and -0.0 compare equal but are different values.
    {"NegativeZero", [](KeyValueStore& s) { s.SetFloat("z", -0.0f); }, true},
    {"NewKey", [](KeyValueStore& s) { s.SetString("new", ""); }, true},
    {"DeleteKey", [](KeyValueStore& s) { s.DeleteKey("s"); }, true},
    {"DeleteAll", [](KeyValueStore& s) { s.DeleteAll(); }, true},
};

TEST_P(KeyValueStoreChangeTest, OnlyChangesAreWritten) {
    {
        KeyValueStore store(file);
        store.SetInt("i", 1);
        store.SetFloat("f", 0.5f);
        store.SetFloat("z", 0.0f);
        store.SetString("s", "x");
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore store(file);
    EXPECT_FALSE(store.IsDirty());
    // A marker in the file shows whether Flush rewrote it.
    const std::string marker = ReadAll(file) + "\n";
    WriteAll(file, marker);

    GetParam().change(store);
    EXPECT_EQ(store.IsDirty(), GetParam().changes);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadAll(file) != marker, GetParam().changes);
    EXPECT_FALSE(store.IsDirty());

    // What was written is what the store holds.
    KeyValueStore reopened(file);
    EXPECT_EQ(reopened.HasKey("s"), store.HasKey("s"));
    EXPECT_EQ(reopened.GetInt("i", -1), store.GetInt("i", -1));
    EXPECT_EQ(Bits(reopened.GetFloat("z", 9.0f)), Bits(store.GetFloat("z", 9.0f)));
}

INSTANTIATE_TEST_SUITE_P(KeyValueStoreOperations, KeyValueStoreChangeTest,
                         ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, FlushWithoutChangesCreatesNoFile) {
    KeyValueStore store(file);
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(fs::exists(file));
    store.DeleteAll();  // nothing to delete
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(fs::exists(file));
}

// =================================================================================================
// [SECTION] Damaged files

struct DamagedCase {
    const char* name;
    std::string content;
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyValueStoreDamagedTest : public KeyValueStoreTest,
                                 public ::testing::WithParamInterface<DamagedCase> {};

// A name, and the content of a settings file the store cannot use.
const DamagedCase kDamagedCases[] = {
    {"NotJson", "this is not json"},
    {"Empty", ""},
    {"Binary", "\x00\xff\xfe\x01garbage"s},
    {"Truncated", R"({"format": 1, "values": {"a": {"int": 1})"},
    {"TopLevelArray", "[1, 2, 3]"},
    {"TopLevelString", R"("values")"},
    {"ValuesNotObject", R"({"format": 1, "values": [1, 2]})"},
    {"NoValues", R"({"format": 1})"},
    {"NoFormat", R"({"values": {"a": {"int": 1}}})"},
    {"UnknownFormat", R"({"format": 2, "values": {"a": {"int": 1}}})"},
    {"FormatAsString", R"({"format": "1", "values": {"a": {"int": 1}}})"},
    {"BareValue", R"({"format": 1, "values": {"a": 3}})"},
    {"EmptyValue", R"({"format": 1, "values": {"a": {}}})"},
    {"TwoTypes", R"({"format": 1, "values": {"a": {"int": 1, "float": 1.0}}})"},
    {"UnknownType", R"({"format": 1, "values": {"a": {"bool": true}}})"},
    {"IntAsString", R"({"format": 1, "values": {"a": {"int": "3"}}})"},
    {"IntWithFraction", R"({"format": 1, "values": {"a": {"int": 1.5}}})"},
    {"IntAboveMax", R"({"format": 1, "values": {"a": {"int": 2147483648}}})"},
    {"IntBelowMin", R"({"format": 1, "values": {"a": {"int": -2147483649}}})"},
    // Wraps to -1 when read through a signed 64-bit integer.
    {"IntHugeUnsigned", R"({"format": 1, "values": {"a": {"int": 18446744073709551615}}})"},
    {"FloatAsString", R"({"format": 1, "values": {"a": {"float": "0.5"}}})"},
    {"FloatNull", R"({"format": 1, "values": {"a": {"float": null}}})"},
    {"FloatOutOfRange", R"({"format": 1, "values": {"a": {"float": 1e39}}})"},
    // Too large even for a double: the parser reports a range error, not a syntax error.
    {"NumberOverflowsDouble", R"({"format": 1, "values": {"a": {"float": 7E777777}}})"},
    {"BareOverflowingNumber", "7777777777777777E777777"},
    {"StringAsNumber", R"({"format": 1, "values": {"a": {"string": 5}}})"},
    // A good value before a bad one must not be half loaded.
    {"GoodThenBad", R"({"format": 1, "values": {"a": {"int": 7}, "b": {"int": "x"}}})"},
};

TEST_P(KeyValueStoreDamagedTest, IsMovedAsideWithOneWarningAndTheStoreStartsEmpty) {
    const std::string content = GetParam().content;
    WriteAll(file, content);
    const fs::path aside = dir / "prefs.json.damaged";

    KeyValueStore store(file);

    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(ReadAll(aside), content);
    const std::vector<std::string> warnings = log.Messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(Mentions(warnings[0], "'" + file.string() + "'"));
    EXPECT_TRUE(Mentions(warnings[0], "'" + aside.string() + "'"));
    EXPECT_EQ(log.CountOf(LogLevel::Error), 0);

    // The game goes on saving normally, and the damaged copy is left as it was.
    store.SetInt("a", 9);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(KeyValueStore(file).GetInt("a"), 9);
    EXPECT_EQ(ReadAll(aside), content);
    EXPECT_EQ(log.CountOf(LogLevel::Warning), 1);
}

INSTANTIATE_TEST_SUITE_P(KeyValueStoreContents, KeyValueStoreDamagedTest,
                         ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, ValidEdgeValuesInAFileAreNotTakenForDamage) {
    // The limits of the accepted ranges, next to the rejected ones above.
    WriteAll(file, R"({"format": 1, "values": {
        "max": {"int": 2147483647}, "min": {"int": -2147483648},
        "big": {"float": 3.4028234663852886e38}, "tiny": {"float": 1e-45}}})");
    KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("max"), INT_MAX);
    EXPECT_EQ(store.GetInt("min"), INT_MIN);
    EXPECT_EQ(store.GetFloat("big"), std::numeric_limits<float>::max());
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(log.CountOf(LogLevel::Warning), 0);
}

TEST_F(KeyValueStoreTest, EarlierDamagedCopiesAreNeverOverwritten) {
    const std::vector<fs::path> asides = {dir / "prefs.json.damaged", dir / "prefs.json.damaged-1",
                                          dir / "prefs.json.damaged-2"};
    for (size_t i = 0; i < asides.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string content = "damaged number " + std::to_string(i);
        WriteAll(file, content);
        log.Clear();
        KeyValueStore store(file);
        EXPECT_EQ(ReadAll(asides[i]), content);
        const std::vector<std::string> warnings = log.Messages(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(Mentions(warnings[0], "'" + asides[i].string() + "'"));
    }
    for (size_t i = 0; i < asides.size(); ++i) {
        EXPECT_EQ(ReadAll(asides[i]), "damaged number " + std::to_string(i));
    }
}

TEST_F(KeyValueStoreTest, ADamagedFileThatCannotBeMovedIsReportedAndNeverOverwritten) {
    const std::string content = R"({"format": 1, "values": {"a": {"int": "x"}}})";
    WriteAll(file, content);
    SetFileFaultHook([this](FileWriteStep step, const fs::path& target) {
        return step == FileWriteStep::MoveAside && target == file ? EACCES : 0;
    });
    {
        KeyValueStore store(file);
        SetFileFaultHook(nullptr);
        EXPECT_EQ(log.CountOf(LogLevel::Warning), 0) << "nothing was moved";
        const std::vector<std::string> errors = log.Messages(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(Mentions(errors[0], "'" + file.string() + "'"));
        EXPECT_TRUE(Mentions(errors[0], "nor moved to '" + file.string() + ".damaged'"));
        EXPECT_TRUE(Mentions(errors[0], "Permission denied"));
        store.SetInt("a", 9);
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(store.GetInt("a"), 9) << "kept in memory";
        EXPECT_EQ(ReadAll(file), content);
    }
    EXPECT_EQ(ReadAll(file), content) << "not even at the end";
    KeyValueStore restarted(file);
    EXPECT_EQ(ReadAll(dir / "prefs.json.damaged"), content) << "moved once it can be";
}

// A valid settings file of exactly `bytes` bytes: "pad" is padded to the size.
const std::string kPaddedFrame =
    R"({"format": 1, "values": {"a": {"int": 7}, "pad": {"string": ""}}})";
std::string ValidFileOfSize(size_t bytes) {
    std::string text = kPaddedFrame;
    text.insert(text.size() - 4, bytes - kPaddedFrame.size(), 'x');
    return text;
}

TEST_F(KeyValueStoreTest, AFileAboveTheSizeLimitIsMovedAsideUnreadAndTheStoreStartsEmpty) {
    // Each save rewrites and syncs the whole file on the main thread: a huge one would stall
    // every save, so it is kept aside instead, as a damaged file is.
    const std::string content = ValidFileOfSize(KeyValueStore::kMaxFileBytes + 1);
    WriteAll(file, content);
    KeyValueStore store(file);

    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(fs::exists(file));
    const fs::path aside = dir / "prefs.json.damaged";
    EXPECT_EQ(ReadAll(aside), content) << "kept byte for byte";
    const std::vector<std::string> warnings = log.Messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(Mentions(warnings[0], "'" + file.string() + "'"));
    EXPECT_TRUE(Mentions(warnings[0], std::to_string(content.size()) + " bytes"));
    EXPECT_TRUE(Mentions(warnings[0], std::to_string(KeyValueStore::kMaxFileBytes)));
    EXPECT_TRUE(Mentions(warnings[0], "'" + aside.string() + "'"));

    store.SetInt("a", 9);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(KeyValueStore(file).GetInt("a"), 9);
}

TEST_F(KeyValueStoreTest, AFailingReadIsReportedWithTheSystemsWordsAndTheFileKeptAside) {
    // A disk that fails part-way must not pass a truncated file off as damaged content.
    const std::string content = R"({"format": 1, "values": {"a": {"int": 7}}})";
    WriteAll(file, content);
    SetFileReadFaultHook([this](const fs::path& p) { return p == file ? EIO : 0; });
    KeyValueStore store(file);
    SetFileReadFaultHook(nullptr);

    EXPECT_FALSE(store.HasKey("a"));
    const fs::path aside = dir / "prefs.json.damaged";
    EXPECT_EQ(ReadAll(aside), content) << "kept byte for byte";
    const std::vector<std::string> warnings = log.Messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(Mentions(warnings[0], "'" + file.string() + "'"));
    EXPECT_TRUE(Mentions(warnings[0], std::strerror(EIO)));
}

TEST_F(KeyValueStoreTest, AFileAtTheSizeLimitIsRead) {
    WriteAll(file, ValidFileOfSize(KeyValueStore::kMaxFileBytes));
    KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("a"), 7);
    EXPECT_EQ(store.GetString("pad").size(), KeyValueStore::kMaxFileBytes - kPaddedFrame.size());
    EXPECT_EQ(log.CountOf(LogLevel::Warning), 0);
}

TEST_F(KeyValueStoreTest, ValuesTooLargeToBeReadBackAreNotWritten) {
    // Written, they would be refused at the next start; the old file stays and the values
    // stay in memory, with an error naming the file and the sizes.
    {
        KeyValueStore store(file);
        store.SetInt("a", 1);
        ASSERT_TRUE(store.Flush());
    }
    const std::string old = ReadAll(file);
    KeyValueStore store(file);
    store.SetString("pad", std::string(KeyValueStore::kMaxFileBytes, 'x'));
    EXPECT_FALSE(store.Flush());
    const std::vector<std::string> errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Mentions(errors[0], "'" + file.string() + "'"));
    EXPECT_TRUE(Mentions(errors[0], std::to_string(KeyValueStore::kMaxFileBytes)));
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(store.GetString("pad").size(), KeyValueStore::kMaxFileBytes);

    // Once the value is made smaller the next flush goes through.
    store.SetString("pad", "small");
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(KeyValueStore(file).GetString("pad"), "small");
}

// =================================================================================================
// [SECTION] Atomic replacement

TEST_F(KeyValueStoreTest, CrashBeforeTheRenameKeepsTheOldFile) {
    {
        KeyValueStore store(file);
        store.SetInt("score", 1);
        store.SetString("name", "old");
        ASSERT_TRUE(store.Flush());
    }
    const std::string before = ReadAll(file);

    // A write stopped where a crash would stop it: the temporary file is complete, the old file
    // untouched, and the values still in memory.
    auto crashingFlush = [&](KeyValueStore& store) {
        store.SetInt("score", 2);
        store.SetString("extra", "new");
        int hookCalls = 0;
        store.SetBeforeReplaceHook([&] {
            ++hookCalls;
            // The temporary file is complete before it may replace the old one.
            const std::vector<fs::path> temps = TemporaryFiles();
            EXPECT_EQ(temps.size(), 1u);
            const auto temp = nlohmann::json::parse(temps.empty() ? "{}" : ReadAll(temps[0]));
            EXPECT_EQ(temp["values"]["score"]["int"], 2);
            EXPECT_EQ(temp["values"]["extra"]["string"], "new");
            EXPECT_EQ(ReadAll(file), before);
            return false;
        });
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(hookCalls, 1);
        EXPECT_EQ(ReadAll(file), before);
        EXPECT_EQ(TemporaryFiles().size(), 1u);
        EXPECT_TRUE(store.IsDirty());
        EXPECT_EQ(store.GetInt("score"), 2);
        store.SetBeforeReplaceHook([] { return true; });
    };

    {
        KeyValueStore killed(file);
        crashingFlush(killed);
    }
    {
        // The next start reads the old values and drops the stale temporary file.
        KeyValueStore restarted(file);
        EXPECT_TRUE(TemporaryFiles().empty());
        EXPECT_EQ(restarted.GetInt("score"), 1);
        EXPECT_EQ(restarted.GetString("name"), "old");
        EXPECT_FALSE(restarted.HasKey("extra"));
        EXPECT_EQ(log.CountOf(LogLevel::Warning), 0);
    }
    {
        // Nothing was lost in memory: when the game goes on, the next write goes through.
        KeyValueStore store(file);
        crashingFlush(store);
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_EQ(KeyValueStore(file).GetInt("score"), 2);
}

TEST_F(KeyValueStoreTest, StaleTemporaryFileIsDroppedWithoutComplaint) {
    // A crash before the first rename leaves only a temporary file, possibly cut short.
    WriteAll(Temp(), R"({"format": 1, "values": {"a": {"in)");
    KeyValueStore store(file);
    EXPECT_FALSE(fs::exists(Temp()));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp.damaged"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.damaged"));
    EXPECT_EQ(log.CountOf(LogLevel::Warning) + log.CountOf(LogLevel::Error), 0);
}

TEST_F(KeyValueStoreTest, UnwritableFolderFailsWithAnErrorAndKeepsTheValues) {
    // A regular file where the folder should be stops the write even for root.
    const fs::path blocker = dir / "blocker";
    WriteAll(blocker, "not a folder");
    const fs::path target = blocker / "prefs.json";

    KeyValueStore store(target);
    store.SetInt("score", 5);
    store.SetString("name", "kept");
    EXPECT_FALSE(store.Flush());

    const std::vector<std::string> errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Mentions(errors[0], "'" + target.string() + "'"));
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(store.GetInt("score"), 5);
    EXPECT_EQ(store.GetString("name"), "kept");
    EXPECT_EQ(ReadAll(blocker), "not a folder");

    // Once the folder can be written, the same values are saved.
    fs::remove(blocker);
    fs::create_directory(blocker);
    EXPECT_TRUE(store.Flush());
    KeyValueStore reopened(target);
    EXPECT_EQ(reopened.GetInt("score"), 5);
    EXPECT_EQ(reopened.GetString("name"), "kept");
}

// =================================================================================================
// [SECTION] Two games on one data folder

// A second store on the same file stands for the second game.
TEST_F(KeyValueStoreTest, ASecondGameOnTheSameFileIsToldItIsInUseAndNeverOverwritesIt) {
    {
        KeyValueStore earlier(file);
        earlier.SetInt("levelReached", 3);
        ASSERT_TRUE(earlier.Flush());
    }
    KeyValueStore first(file);
    KeyValueStore second(file);
    EXPECT_EQ(second.GetInt("levelReached"), 3) << "the second game still reads the progress";
    const std::vector<std::string> errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Mentions(errors[0], "'" + file.string() + "'"));
    EXPECT_TRUE(Mentions(errors[0], "in use by another running copy of the game"));

    first.SetInt("levelReached", 5);
    second.SetInt("levelReached", 4);
    second.SetString("other", "lost?");
    EXPECT_TRUE(first.Flush());
    EXPECT_FALSE(second.Flush());
    EXPECT_EQ(log.CountOf(LogLevel::Error), 2);
    EXPECT_TRUE(Mentions(log.Messages(LogLevel::Error)[1], "'" + file.string() + "'"));
    EXPECT_EQ(second.GetInt("levelReached"), 4) << "kept in memory";
    EXPECT_EQ(KeyValueStore(file).GetInt("levelReached"), 5);
    EXPECT_FALSE(KeyValueStore(file).HasKey("other"));
}

TEST_F(KeyValueStoreTest, TheFileIsFreeAgainOnceTheFirstGameHasEnded) {
    {
        KeyValueStore first(file);
        first.SetInt("levelReached", 2);
        ASSERT_TRUE(first.Flush());
    }
    KeyValueStore next(file);
    next.SetInt("levelReached", 6);
    EXPECT_TRUE(next.Flush());
    EXPECT_EQ(log.CountOf(LogLevel::Error), 0);
}

TEST_F(KeyValueStoreTest, TemporaryFilesOfEveryNameAreDroppedAtStartButNotUnderARunningGame) {
    // Left by a kill: the old fixed name and the per-write names of today.
    const std::vector<fs::path> leftovers = {dir / "prefs.json.tmp", dir / "prefs.json.tmp-4242-7",
                                             dir / "prefs.json.tmp-1-0"};
    const fs::path unrelated = dir / "prefs.json.tmpl";
    for (const fs::path& p : leftovers) {
        WriteAll(p, R"({"format": 1, "values": {"a": {"in)");
    }
    WriteAll(unrelated, "not ours");
    {
        KeyValueStore first(file);
        for (const fs::path& p : leftovers) {
            EXPECT_FALSE(fs::exists(p)) << p;
        }
        EXPECT_EQ(ReadAll(unrelated), "not ours");
        // A write of the running game, waiting for its rename, when a second game starts.
        WriteAll(leftovers[1], "the running game's");
        KeyValueStore second(file);
        EXPECT_EQ(ReadAll(leftovers[1]), "the running game's");
    }
    EXPECT_EQ(log.CountOf(LogLevel::Warning), 0);
}

// =================================================================================================
// [SECTION] Prefs: the current runtime's store

testing::HarnessOptions OptionsOn(const fs::path& dataDir) {
    testing::HarnessOptions options;
    options.loadSettings = false;
    options.dataDir = dataDir;
    return options;
}

TEST(KeyValueStorePrefsTest, ValuesSurviveARestartWithoutAnExplicitSave) {
    testing::TempDir data;
    {
        testing::SceneHarness harness(OptionsOn(data.Path()));
        Prefs::SetInt("bestScore", 1250);
        Prefs::SetFloat("sensitivity", 0.1f);
        Prefs::SetString("player", "Zoë");
        Prefs::SetInt("removed", 1);
        Prefs::DeleteKey("removed");
        // Prefs works on the runtime's own store.
        EXPECT_EQ(harness.Rt().Store().GetInt("bestScore"), 1250);
    }
    testing::SceneHarness restarted(OptionsOn(data.Path()));
    EXPECT_EQ(Prefs::GetInt("bestScore"), 1250);
    EXPECT_EQ(Bits(Prefs::GetFloat("sensitivity")), Bits(0.1f));
    EXPECT_EQ(Prefs::GetString("player"), "Zoë");
    EXPECT_FALSE(Prefs::HasKey("removed"));
    EXPECT_EQ(Prefs::GetInt("removed", -1), -1);
    EXPECT_EQ(restarted.Log().CountOf(LogLevel::Warning), 0);
}

TEST(KeyValueStorePrefsTest, SaveWritesAtOnceAndDeleteAllSurvivesARestart) {
    testing::TempDir data;
    {
        testing::SceneHarness harness(OptionsOn(data.Path()));
        Prefs::SetInt("level", 3);
        EXPECT_TRUE(Prefs::Save());
        // Visible on disk while the game still runs, as a crash right now would leave it.
        EXPECT_EQ(KeyValueStore(harness.Rt().Store().File()).GetInt("level"), 3);
    }
    {
        testing::SceneHarness restarted(OptionsOn(data.Path()));
        EXPECT_EQ(Prefs::GetInt("level"), 3);
        Prefs::DeleteAll();
        EXPECT_FALSE(Prefs::HasKey("level"));
    }
    testing::SceneHarness again(OptionsOn(data.Path()));
    EXPECT_FALSE(Prefs::HasKey("level"));
}

}  // namespace
}  // namespace engine
