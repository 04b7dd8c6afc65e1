/*
 * Checks the application-level services: which addresses may be opened and how they reach the
 * browser, where the data folder lies, and how project settings are read. Most tests run inside a
 * scene harness whose opener only records addresses, so no browser starts. The system opener is
 * tested with a script in place of xdg-open, and the folder rules with temporary environment
 * variables. Those variables and the console log switch belong to the whole process, so each test
 * has to put them back.
 */
#include "engine/core/Application.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/LogSinks.h"
#include "engine/core/Runtime.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

::testing::AssertionResult Mentions(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "'" << text << "' does not mention '" << part << "'";
}

// Sets an environment variable (or removes it, for nullopt) and puts the old value back.
class EnvVar {
public:
    // The old value is copied into m_old before Apply runs, since the pointer from getenv may no
    // longer be valid once the variable is changed.
    EnvVar(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        Apply(value);
    }
    // An empty m_old means the variable was not set before, so it is removed again rather than
    // left as an empty string.
    ~EnvVar() { Apply(m_old); }
    // A copy would restore the same variable a second time, perhaps after another value had been
    // set.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(m_name, value->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

testing::HarnessOptions QuietOptions() {
    testing::HarnessOptions options;
    // Keeps the harness from loading a settings file; what a test needs it sets in the options.
    options.loadSettings = false;
    return options;
}

// Throws when the opener is of another type, because the ASSERT macros cannot be used in a
// function that returns a value; GoogleTest reports the exception as a failure. The reference is
// good only while the harness keeps this opener.
RecordingUrlOpener& RecorderOf(testing::SceneHarness& harness) {
    auto* recorder = dynamic_cast<RecordingUrlOpener*>(harness.Rt().App().urlOpener.get());
    if (!recorder) {
        throw std::runtime_error("the harness has no recording opener");
    }
    return *recorder;
}

// ---------------------------------------------------------------------------------------------
// Which addresses are opened

struct UrlCase {
    const char* name;
    // A std::string and not a char pointer, because one case holds a NUL in the middle. With the
    // `s` suffix on its literal the text after the NUL is kept; a plain literal would end there.
    std::string url;
    bool openable;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << c.name;
}

// A name, the address, and whether it may be handed to the browser.
const UrlCase kUrlCases[] = {
    {"Http", "http://example.com", true},
    {"Https", "https://example.com", true},
    {"UpperCaseScheme", "HTTPS://EXAMPLE.COM/Path", true},
    {"MixedCaseScheme", "hTtP://example.com", true},
    {"PathQueryFragment", "https://example.com/a/b?x=1&y=%20#top", true},
    {"Port", "http://localhost:8080/", true},
    {"ShellCharacters", "https://example.com/?a=1;b=$(id)&c=`x`|'q'\"", true},
    {"Empty", "", false},
    {"NoScheme", "example.com", false},
    {"File", "file:///etc/passwd", false},
    {"Javascript", "javascript:alert(1)", false},
    {"UpperCaseJavascript", "JAVASCRIPT:alert(1)", false},
    {"Ftp", "ftp://example.com", false},
    {"Mailto", "mailto:someone@example.com", false},
    {"Data", "data:text/html,<script>alert(1)</script>", false},
    {"LookalikeScheme", "httpx://example.com", false},
    {"SchemeWithoutColon", "https//example.com", false},
    {"OneSlash", "http:/x", false},
    {"NoSlashes", "http:example.com", false},
    {"Backslashes", "https:\\\\example.com", false},
    {"HttpOnly", "http://", false},
    {"HttpsOnly", "https://", false},
    {"EmptyHost", "http:///etc/passwd", false},
    {"LeadingDash", "-http://example.com", false},
    {"Option", "--help", false},
    {"LeadingSpace", " https://example.com", false},
    {"SpaceInside", "https://example.com/a b", false},
    {"TrailingNewline", "https://example.com/\n", false},
    {"Tab", "https://exa\tmple.com", false},
    {"Nul", "https://example.com/\0--help"s, false},
    {"Delete", "https://example.com/\x7f", false},
};

class ApplicationUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(ApplicationUrlTest, IsOpenableUrlDecides) {
    std::string why;
    EXPECT_EQ(IsOpenableUrl(GetParam().url, why), GetParam().openable);
    // The reason is checked only for refused addresses; what `why` holds after acceptance is left
    // open.
    if (!GetParam().openable) {
        EXPECT_FALSE(why.empty());
    }
}

TEST_P(ApplicationUrlTest, OpenURLHandsOnExactlyTheOpenableAddresses) {
    testing::SceneHarness harness(QuietOptions());
    const std::string& url = GetParam().url;

    EXPECT_EQ(Application::OpenURL(url), GetParam().openable);

    const std::vector<std::string>& opened = RecorderOf(harness).opened;
    if (GetParam().openable) {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], url);
        EXPECT_EQ(harness.Log().CountOf(LogLevel::Warning), 0);
    } else {
        // A refused address must not reach the opener at all, and it leaves exactly one warning,
        // which quotes the address in full.
        EXPECT_TRUE(opened.empty());
        const std::vector<std::string> warnings = harness.Log().Messages(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(Mentions(warnings[0], "'" + url + "'"));
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(ApplicationAddresses, ApplicationUrlTest, ::testing::ValuesIn(kUrlCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Refuses each request but notes it, which lets a test tell "asked and failed" from "never asked".
class FailingUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        asked.push_back(url);
        return false;
    }
    std::vector<std::string> asked;
};

TEST(ApplicationOpenUrlTest, FailureOfTheOpenerIsReturned) {
    testing::SceneHarness harness(QuietOptions());
    auto opener = std::make_unique<FailingUrlOpener>();
    // The reference is taken before the pointer is moved. Moving a unique_ptr leaves the object
    // where it is, so `failing` stays valid while the application owns it.
    FailingUrlOpener& failing = *opener;
    harness.Rt().App().urlOpener = std::move(opener);

    EXPECT_FALSE(Application::OpenURL("https://example.com/help"));
    ASSERT_EQ(failing.asked.size(), 1u);
    EXPECT_EQ(failing.asked[0], "https://example.com/help");
}

// ---------------------------------------------------------------------------------------------
// The system opener, with a stand-in "xdg-open" first on PATH

class ApplicationSystemUrlOpenerTest : public ::testing::Test {
protected:
    // The console is quiet during these tests because warnings are expected; they are read from
    // the capturing sink instead.
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    testing::TempDir bin;
    CaptureLogSink log;
};

TEST_F(ApplicationSystemUrlOpenerTest, AddressIsOneArgumentUntouchedByAShell) {
    // The stand-in writes its argument count and arguments into a pipe; reading the pipe waits
    // for it without sleeping.
    const fs::path pipe = bin / "arguments";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path script = bin / "xdg-open";
    {
        // The inner block closes the script before it is run: that writes out its text, and Linux
        // does not execute a file that is still open for writing.
        std::ofstream out(script);
        out << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
            << pipe.string() << "'\n";
    }
    // A newly written file is not executable, and without that permission it could not be started
    // as xdg-open.
    fs::permissions(script, fs::perms::owner_all);
    // Replaces PATH entirely, so an installed xdg-open cannot be picked up. The script still runs,
    // as it names /bin/sh by its full path and needs only what the shell has built in.
    EnvVar path("PATH", bin.Path().string());

    const std::string url = "https://example.com/?q=$(touch x);a=`y`&b='c' \"d\"";
    SystemUrlOpener opener;
    // Open has to return without waiting for the program to finish. The script blocks on opening
    // the pipe until the reader below opens it, so an opener that waited would hang here.
    ASSERT_TRUE(opener.Open(url));

    std::ifstream in(pipe);
    std::ostringstream received;
    // Reads until the script closes its end of the pipe, so the whole output is there without any
    // timing.
    received << in.rdbuf();
    // The leading 1 is the argument count. A shell in between would have split the address at its
    // spaces and quotes or run the parts in $() and backquotes.
    EXPECT_EQ(received.str(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(bin / "x"));
}

TEST_F(ApplicationSystemUrlOpenerTest, MissingBrowserIsAWarningAndFalse) {
    EnvVar path("PATH", bin.Path().string());  // an empty folder: no xdg-open
    SystemUrlOpener opener;
    EXPECT_FALSE(opener.Open("https://example.com/"));
    const std::vector<std::string> warnings = log.Messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(Mentions(warnings[0], "'https://example.com/'"));
}

// ---------------------------------------------------------------------------------------------
// The data folder

struct DataDirCase {
    const char* name;
    // Optional because a variable that is unset and one set to an empty string are separate cases,
    // though both must fall back to $HOME.
    std::optional<std::string> xdgDataHome;
    std::string expected;
};

void PrintTo(const DataDirCase& c, std::ostream* os) {
    *os << c.name;
}

// A name, $XDG_DATA_HOME (nullopt: unset) with $HOME=/home/player, and the expected folder.
const DataDirCase kDataDirCases[] = {
    {"XdgSet", "/xdg/data", "/xdg/data/Range Test"},
    {"XdgUnset", std::nullopt, "/home/player/.local/share/Range Test"},
    {"XdgEmpty", "", "/home/player/.local/share/Range Test"},
    // Relative values are to be ignored: they would depend on the working folder.
    {"XdgRelative", "relative/data", "/home/player/.local/share/Range Test"},
};

class ApplicationDataDirTest : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(ApplicationDataDirTest, FollowsXdgDataHomeThenHome) {
    // HOME is fixed as well, so the expected folder does not depend on the account that runs the
    // tests.
    EnvVar home("HOME", "/home/player");
    EnvVar xdg("XDG_DATA_HOME", GetParam().xdgDataHome);
    // The application's name is added as a folder, and the space in it is kept: /xdg/data gives
    // /xdg/data/Range Test.
    EXPECT_EQ(DefaultDataDir("Range Test"), fs::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(ApplicationEnvironments, ApplicationDataDirTest,
                         ::testing::ValuesIn(kDataDirCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ApplicationDataDirRuntimeTest, RuntimeWithoutADataFolderUsesTheProductsXdgFolder) {
    Log::SetConsoleEnabled(false);
    testing::TempDir xdgHome;
    EnvVar xdg("XDG_DATA_HOME", xdgHome.Path().string());
    const fs::path expected = xdgHome / "Range Test";
    {
        // Builds a Runtime directly, because the scene harness supplies a data folder of its own
        // and the default would never be used. The clock and opener are still the test versions.
        RuntimeOptions options;
        options.loadSettings = false;
        options.settings.productName = "Range Test";
        options.clock = std::make_unique<SimulatedClock>();
        options.urlOpener = std::make_unique<RecordingUrlOpener>();
        // The runtime lives in an inner block because its destruction is what saves the
        // preferences. Reading the file before the block ends could find nothing.
        Runtime runtime(std::move(options));
        EXPECT_EQ(fs::path(Application::PersistentDataPath()), expected);
        Prefs::SetInt("launches", 1);
    }
    // The stored settings went into that folder at exit.
    EXPECT_EQ(KeyValueStore(expected / "prefs.json").GetInt("launches"), 1);
    Log::SetConsoleEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Names and free-form settings

TEST(ApplicationSettingsTest, NamesAndSettingsComeFromTheProjectSettings) {
    // These values must be set before the options are moved into the harness, which then makes
    // them available through the static Application functions.
    testing::HarnessOptions options = QuietOptions();
    options.settings.productName = "Range Test";
    options.settings.packageIdentifier = "org.example.range";
    options.settings.version = "2.3.4";
    options.settings.values["privacyPolicyUrl"] = "https://example.com/privacy";
    options.settings.values["empty"] = "";
    testing::SceneHarness harness(std::move(options));

    EXPECT_EQ(Application::ProductName(), "Range Test");
    EXPECT_EQ(Application::Identifier(), "org.example.range");
    EXPECT_EQ(Application::Version(), "2.3.4");
    EXPECT_EQ(Application::Setting("privacyPolicyUrl"), "https://example.com/privacy");
    // The fallback counts only for a key that is missing; here the stored address wins over it.
    EXPECT_EQ(Application::Setting("privacyPolicyUrl", "fallback"), "https://example.com/privacy");
    // A setting present but empty is not replaced by the fallback.
    EXPECT_EQ(Application::Setting("empty", "fallback"), "");
    EXPECT_EQ(Application::Setting("missing"), "");
    EXPECT_EQ(Application::Setting("missing", "fallback"), "fallback");
    // The harness passes in its own data folder, and that takes the place of the XDG default
    // tested above.
    EXPECT_EQ(fs::path(Application::PersistentDataPath()), harness.DataDir());
}

}  // namespace
}  // namespace engine
