// The XML mapping file: its exact form, round trips (also under a comma-decimal locale), what
// missing or broken elements read as, and failures that leave the manager as it was.

// Index of this file:
//   [SECTION] helpers
//   [SECTION] the document's form and round trips
//   [SECTION] missing, broken and unusual documents
//   [SECTION] the manager's load and save
//   [SECTION] the shipped configurations

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "CommaLocale.h"
#include "InputTestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/ResourceCache.h"
#include "game/input/InputConfigurationSet.h"
#include "game/input/InputLoaderXML.h"
#include "game/input/InputSaverXML.h"

namespace Korvex::testing {
namespace {

using engine::LogLevel;
namespace fs = std::filesystem;

// =================================================================================================
// [SECTION] helpers

std::string SaveToText(const SaveLoadParameters& p) {
    // Starts empty because the saver appends to the string it is given. The check is EXPECT and
    // not ASSERT since ASSERT returns void and cannot stand in a function that returns a value; a
    // failed save is recorded and the caller still gets whatever text there is.
    std::string text;
    InputSaverXML saver(&text);
    EXPECT_EQ(saver.Save(p), std::nullopt);
    return text;
}

// Hands back the result unchecked, so the same helper serves the tests that want a value and those
// that want an error. The loader holds a pointer to the caller's text, which outlives it here.
InputFileResult<SaveLoadParameters> LoadText(const std::string& text) {
    InputLoaderXML loader(&text);
    return loader.Load();
}

// A document with one configuration "C" holding one axis "A" whose children are `body`.
std::string OneAxis(const std::string& body) {
    return "<Input><InputConfiguration name=\"C\"><AxisConfiguration name=\"A\">" + body +
           "</AxisConfiguration></InputConfiguration></Input>";
}

// Compares by position, so a changed order fails as well as a changed value. An ASSERT in here
// leaves just this helper; the calling test carries on after it.
void ExpectSameBindings(const ConfigurationList& expected, const ConfigurationList& actual) {
    // The sizes are checked before the loops because both lists are indexed with the expected
    // list's counters; a shorter actual list would otherwise be read past its end.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t c = 0; c < expected.size(); ++c) {
        ASSERT_EQ(actual[c]->name, expected[c]->name);
        ASSERT_EQ(actual[c]->axes.size(), expected[c]->axes.size());
        for (size_t i = 0; i < expected[c]->axes.size(); ++i) {
            const AxisConfiguration& e = *expected[c]->axes[i];
            const AxisConfiguration& a = *actual[c]->axes[i];
            SCOPED_TRACE(e.name);
            EXPECT_EQ(a.name, e.name);
            EXPECT_EQ(a.description, e.description);
            EXPECT_EQ(a.positive, e.positive);
            EXPECT_EQ(a.altPositive, e.altPositive);
            EXPECT_EQ(a.negative, e.negative);
            EXPECT_EQ(a.altNegative, e.altNegative);
            // The floats are compared exactly, not nearly: the text written must carry enough
            // digits to give the same float back.
            EXPECT_EQ(a.deadZone, e.deadZone);
            EXPECT_EQ(a.gravity, e.gravity);
            EXPECT_EQ(a.sensitivity, e.sensitivity);
            EXPECT_EQ(a.snap, e.snap);
            EXPECT_EQ(a.invert, e.invert);
            EXPECT_EQ(a.type, e.type);
            EXPECT_EQ(a.axis, e.axis);
            EXPECT_EQ(a.joystick, e.joystick);
        }
    }
}

// Configurations that use every field, odd names and the number forms.
SaveLoadParameters Varied() {
    // Whatever is added here is covered at once by the round trip, locale, stream and selective
    // tests. The last of these counts the four axes of "Pad", so adding one there means changing
    // that number too.
    SaveLoadParameters p;
    auto keys = Config("Keys & <Mouse>");
    // 1e-5 is small enough to be written with an exponent, so reading that form back is covered
    // too.
    auto move = Digital("Horizontal", KeyCode::D, KeyCode::A, 3.0f, 1e-5f);
    move->altPositive = KeyCode::RightArrow;
    move->altNegative = KeyCode::LeftArrow;
    move->snap = true;
    move->description = "Strafe \"left\" & right";
    keys->axes.push_back(move);
    auto look = Axis("Mouse Y", InputType::MouseAxis, 1);
    look->sensitivity = 0.25f;
    look->invert = true;
    // An XML reader turns a literal CR LF, or a bare CR, into a single LF. This text therefore
    // survives the round trip only if the writer stores its carriage returns in an escaped form.
    look->description = "two lines\r\nwith\ta tab\rand a bare return";
    keys->axes.push_back(look);
    keys->axes.push_back(Button("Fire", KeyCode::Mouse0, KeyCode::Joystick8Button19));
    auto pad = Config("Pad");
    auto stick = Axis("Vertical", InputType::AnalogAxis, 27, 10);
    stick->deadZone = 0.15f;
    stick->sensitivity = -2.5f;
    // Seven significant digits: with the usual stream precision of six this would be written as
    // 1.23457e+06 and come back as 1234570, so a loss of precision shows up here.
    stick->gravity = 1234567.0f;
    pad->axes.push_back(stick);
    // The -3 makes sure that a negative whole number keeps its sign through the file.
    pad->axes.push_back(Axis("Trigger", InputType::AnalogButton, 5, -3));
    pad->axes.push_back(Axis("Touch", InputType::RemoteAxis, 0, 0));
    pad->axes.push_back(Axis("Tap", InputType::RemoteButton, 0, 0));
    // "Empty" has no axes, which checks that a configuration without children is neither dropped
    // nor refused. Players two and four get no default below, so empty attributes are covered as
    // well.
    p.inputConfigurations->assign({keys, pad, Config("Empty")});
    p.playerOneDefault = "Pad";
    p.playerThreeDefault = "Keys & <Mouse>";
    return p;
}

// =================================================================================================
// [SECTION] the document's form and round trips

TEST(InputFile, TheDocumentHasItsExactForm) {
    // Pins the document character by character, so a change to element order, indentation, line
    // ends or number form fails here even when the loader could still read the result.
    SaveLoadParameters p;
    auto keys = Config("Keys");
    auto move = Digital("Horizontal", KeyCode::D, KeyCode::A, 3.0f, 0.25f);
    move->description = "Move & strafe";
    // Together with the two numbers passed to Digital this shows three number forms: 1e-5 is
    // written as 1E-05, 0.25 as it stands, and 3.0 as a bare 3.
    move->deadZone = 1e-5f;
    keys->axes.push_back(move);
    keys->axes.push_back(Button("Fire", KeyCode::Mouse0));
    p.inputConfigurations->push_back(keys);
    p.playerOneDefault = "Keys";
    // Both axes leave snap and invert at false, so these two lines are the same in each and are
    // shared.
    const std::string axisTail =
        "      <snap>false</snap>\n"
        "      <invert>false</invert>\n";
    // An empty description becomes a self-closing element, while an unset key is still written out
    // as None. Both elements stay in the document, so each axis has the same list of children.
    EXPECT_EQ(SaveToText(p),
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
              "<Input playerOneDefault=\"Keys\" playerTwoDefault=\"\" playerThreeDefault=\"\" "
              "playerFourDefault=\"\">\n"
              "  <InputConfiguration name=\"Keys\">\n"
              "    <AxisConfiguration name=\"Horizontal\">\n"
              "      <description>Move &amp; strafe</description>\n"
              "      <positive>D</positive>\n"
              "      <altPositive>None</altPositive>\n"
              "      <negative>A</negative>\n"
              "      <altNegative>None</altNegative>\n"
              "      <deadZone>1E-05</deadZone>\n"
              "      <gravity>0.25</gravity>\n"
              "      <sensitivity>3</sensitivity>\n" +
                  axisTail +
                  "      <type>DigitalAxis</type>\n"
                  "      <axis>0</axis>\n"
                  "      <joystick>0</joystick>\n"
                  "    </AxisConfiguration>\n"
                  "    <AxisConfiguration name=\"Fire\">\n"
                  "      <description />\n"
                  "      <positive>Mouse0</positive>\n"
                  "      <altPositive>None</altPositive>\n"
                  "      <negative>None</negative>\n"
                  "      <altNegative>None</altNegative>\n"
                  "      <deadZone>0</deadZone>\n"
                  "      <gravity>1</gravity>\n"
                  "      <sensitivity>1</sensitivity>\n" +
                  axisTail +
                  "      <type>Button</type>\n"
                  "      <axis>0</axis>\n"
                  "      <joystick>0</joystick>\n"
                  "    </AxisConfiguration>\n"
                  "  </InputConfiguration>\n"
                  "</Input>\n");
}

TEST(InputFile, WritingThenReadingKeepsEveryBindingInOrder) {
    const SaveLoadParameters p = Varied();
    const std::string text = SaveToText(p);
    const auto loaded = LoadText(text);
    // The message after << is evaluated only when the assertion fails, so reading the error here
    // is fine even though a successful load has none.
    ASSERT_TRUE(loaded) << loaded.error->ToString();
    ExpectSameBindings(*p.inputConfigurations, *loaded.value.inputConfigurations);
    EXPECT_EQ(loaded.value.playerOneDefault, "Pad");
    EXPECT_EQ(loaded.value.playerTwoDefault, "");
    EXPECT_EQ(loaded.value.playerThreeDefault, "Keys & <Mouse>");
    // This also covers what the comparison above leaves out, such as the fourth player's default:
    // a value lost in loading would change the second document.
    EXPECT_EQ(SaveToText(loaded.value), text) << "and writes the same document again";
}

TEST(InputFile, NumbersDoNotFollowACommaDecimalLocale) {
    const SaveLoadParameters p = Varied();
    // The reference text is saved before the locale changes; saved afterwards, it would contain
    // the same commas as the text it is compared with, and the test could not fail.
    const std::string plain = SaveToText(p);
    // Kept as a local to the end of the test, so that the save and both loads below run under it.
    CommaLocale comma;
    if (!comma.Active()) {
        GTEST_SKIP() << "No C locale with a comma as decimal separator could be installed or "
                        "compiled here (install the 'locales' package); the C++ stream locale "
                        "was checked by the other tests only.";
    }
    // Proves that the C library really prints a comma now. Without this the test could pass under
    // a locale that had no effect.
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%.2f", 0.25);
    ASSERT_STREQ(probe, "0,25") << "the locale " << comma.Name() << " is in force";
    EXPECT_EQ(SaveToText(p), plain);
    const auto loaded = LoadText(plain);
    ASSERT_TRUE(loaded) << loaded.error->ToString();
    ExpectSameBindings(*p.inputConfigurations, *loaded.value.inputConfigurations);
    // Covers two things: white space around a number and an exponent are accepted, so " -2.5e1 "
    // is -25, and "0,5" does not parse, so the dead zone gets its default of 0 and not 0.5 or 5.
    const auto spaced = LoadText(OneAxis("<gravity> -2.5e1 </gravity><deadZone>0,5</deadZone>"));
    ASSERT_TRUE(spaced);
    EXPECT_FLOAT_EQ(spaced.value.inputConfigurations->at(0)->axes[0]->gravity, -25.0f);
    EXPECT_FLOAT_EQ(spaced.value.inputConfigurations->at(0)->axes[0]->deadZone, 0.0f)
        << "a comma is no decimal separator here";
}

// =================================================================================================
// [SECTION] missing, broken and unusual documents

TEST(InputFile, MissingOrUnparsableElementsReadAsTheirDefaults) {
    // Each body is placed inside the single axis of OneAxis and must load without an error; the
    // check then looks at that axis.
    struct Case {
        const char* body;
        std::function<void(const AxisConfiguration&)> check;
    };
    // Columns: children of the axis element -> what the axis holds.
    const Case cases[] = {
        {"",
         [](const AxisConfiguration& a) {
             // These are the values an axis has when its element is empty. The cases below rely on
             // them as the fallback: 1 for gravity and sensitivity, 0 for the dead zone.
             EXPECT_EQ(a.type, InputType::Button);
             EXPECT_EQ(a.positive, KeyCode::None);
             EXPECT_EQ(a.altNegative, KeyCode::None);
             EXPECT_FLOAT_EQ(a.gravity, 1.0f);
             EXPECT_FLOAT_EQ(a.sensitivity, 1.0f);
             EXPECT_FLOAT_EQ(a.deadZone, 0.0f);
             EXPECT_FALSE(a.snap);
             EXPECT_EQ(a.description, "");
         }},
        {"<gravity>fast</gravity><sensitivity></sensitivity><deadZone>0.5.1</deadZone>",
         [](const AxisConfiguration& a) {
             EXPECT_FLOAT_EQ(a.gravity, 1.0f);
             EXPECT_FLOAT_EQ(a.sensitivity, 1.0f);
             // The whole text must be a number: "0.5.1" is not cut down to its readable start,
             // 0.5.
             EXPECT_FLOAT_EQ(a.deadZone, 0.0f);
         }},
        {"<gravity>4</gravity><gravity>x</gravity>",
         [](const AxisConfiguration& a) {
             // The valid 4 from the first element is not kept: the last element decides, and x
             // does not parse, so the result is the default 1.
             EXPECT_FLOAT_EQ(a.gravity, 1.0f) << "a broken repetition gives the default";
         }},
        {"<axis>2</axis><axis>5</axis><joystick>two</joystick>",
         [](const AxisConfiguration& a) {
             EXPECT_EQ(a.axis, 5) << "a repetition overwrites";
             // A number that cannot be read falls back quietly, unlike a key or input type name
             // that is not known, which fails the load.
             EXPECT_EQ(a.joystick, 0);
         }},
        {"<snap>TRUE</snap><invert>maybe</invert>",
         [](const AxisConfiguration& a) {
             // Booleans ignore case, and a word that is neither true nor false gives false without
             // an error.
             EXPECT_TRUE(a.snap);
             EXPECT_FALSE(a.invert);
         }},
        {"<positive>leftshift</positive><negative></negative><type>analogaxis</type>",
         [](const AxisConfiguration& a) {
             // Key and type names are matched without regard to case, although the element names
             // around them are case-sensitive. An empty key element means None.
             EXPECT_EQ(a.positive, KeyCode::LeftShift);
             EXPECT_EQ(a.negative, KeyCode::None);
             EXPECT_EQ(a.type, InputType::AnalogAxis);
         }},
        {"<type></type><x:gravity xmlns:x=\"urn:x\">2</x:gravity><!-- note --><Gravity>9</Gravity>",
         [](const AxisConfiguration& a) {
             // An empty type is accepted as Button, whereas a non-empty unknown type fails the
             // load. The prefixed element sets gravity to 2, and <Gravity> with its capital is
             // passed over, so the 9 never arrives.
             EXPECT_EQ(a.type, InputType::Button);
             EXPECT_FLOAT_EQ(a.gravity, 2.0f) << "matched by local name; names are case-sensitive";
         }},
        {"<gravity>2<b>.5</b></gravity><description> two  words </description>",
         [](const AxisConfiguration& a) {
             // The text of child elements is joined in document order: "2" and ".5" give 2.5.
             EXPECT_FLOAT_EQ(a.gravity, 2.5f) << "the element's whole inner text";
             // A description is kept as written, including its outer and doubled spaces; trimming
             // applies to numbers but not here.
             EXPECT_EQ(a.description, " two  words ");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto loaded = LoadText(OneAxis(c.body));
        ASSERT_TRUE(loaded) << loaded.error->ToString();
        // at() throws when the configuration or the axis is absent, which fails the test cleanly
        // where operator[] would be undefined behaviour.
        c.check(*loaded.value.inputConfigurations->at(0)->axes.at(0));
    }
    // Unknown elements are skipped at both levels, so <Other/> and <Stray/> neither fail the load
    // nor count as configurations; the missing names are replaced by fixed ones.
    const auto unnamed = LoadText(
        "<Input><InputConfiguration><AxisConfiguration/><Other/></InputConfiguration><Stray/>"
        "</Input>");
    ASSERT_TRUE(unnamed);
    ASSERT_EQ(unnamed.value.inputConfigurations->size(), 1u);
    EXPECT_EQ(unnamed.value.inputConfigurations->at(0)->name, "Unnamed Configuration");
    EXPECT_EQ(unnamed.value.inputConfigurations->at(0)->axes.at(0)->name, "Unnamed Axis");
    EXPECT_EQ(unnamed.value.playerOneDefault, "") << "an absent attribute reads as none";
}

TEST(InputFile, BadDocumentsFailWithFileLineAndProblem) {
    struct Case {
        std::string text;
        int line;
        std::string problem;
    };
    // Columns: document -> line of the error, problem (a prefix of it).
    const Case cases[] = {
        {"<Input>\n  <InputConfiguration name=\"C\">\n    <AxisConfiguration name=\"Fire\">\n"
         "      <positive>Mouse0</positive>\n      <altPositive>Mouse9</altPositive>\n",
         5, "not well-formed XML"},
        {OneAxis("\n<positive>Mouse9</positive>"), 2,
         "<positive> of axis 'A' names no key: 'Mouse9'"},
        {OneAxis("<type>\nJoystick</type>"), 1,
         "<type> of axis 'A' names no input type: '\nJoystick'"},
        {"", 1, "not well-formed XML: No document element found"},
        {"<Input><a></b></Input>", 1, "not well-formed XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto loaded = LoadText(c.text);
        ASSERT_FALSE(loaded);
        // A loader reading from a string has no path, so its errors carry this fixed name instead.
        EXPECT_EQ(loaded.error->file, "<text>");
        EXPECT_EQ(loaded.error->line, c.line);
        // Cutting the problem to the expected length compares just the start, so the detail that
        // follows "not well-formed XML" is left open where a case does not state it.
        EXPECT_EQ(loaded.error->problem.substr(0, c.problem.size()), c.problem);
    }
}

TEST(InputFile, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    std::string deep;
    constexpr int kDepth = 200000;
    // One level takes seven characters, three to open and four to close, so eight per level is
    // enough to build the text without growing it again.
    deep.reserve(kDepth * 8);
    for (int i = 0; i < kDepth; ++i) {
        deep += "<a>";
    }
    for (int i = 0; i < kDepth; ++i) {
        deep += "</a>";
    }
    // Wrapped in <gravity>, so the nesting lies in a place where the loader gathers inner text and
    // does not merely skip an unknown element.
    const auto loaded = LoadText(OneAxis("<gravity>" + deep + "</gravity>"));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error->problem, "elements are nested deeper than 32 levels");
    // Just inside the limit is fine: the root is level 1, the axis children level 4.
    std::string open;
    std::string close;
    // With a limit of 32 this adds 28 elements below <gravity>, which is itself at level 4, so the
    // innermost one sits exactly at level 32. One more would be refused.
    for (int i = 0; i < InputLoaderXML::kMaxDepth - 4; ++i) {
        open += "<b>";
        close += "</b>";
    }
    const auto inside = LoadText(OneAxis("<gravity>" + open + "7" + close + "</gravity>"));
    ASSERT_TRUE(inside) << inside.error->ToString();
    // The 7 is found through 28 nested elements, so the inner text is gathered down to the deepest
    // permitted level.
    EXPECT_FLOAT_EQ(inside.value.inputConfigurations->at(0)->axes[0]->gravity, 7.0f);
}

TEST(InputFile, StreamsFilesAndTextBuffersAndMissingArguments) {
    engine::testing::TempDir dir;
    const SaveLoadParameters p = Varied();

    std::ostringstream out;
    // Seven characters already in the stream: the save must add to them and not overwrite them.
    out << "prefix:";
    ASSERT_EQ(InputSaverXML(&out).Save(p), std::nullopt);
    // The prefix has to be cut off again before loading, because a document may not have text
    // ahead of its XML declaration.
    std::istringstream in(out.str().substr(7));
    const auto fromStream = InputLoaderXML(&in).Load();
    ASSERT_TRUE(fromStream) << fromStream.error->ToString();
    ExpectSameBindings(*p.inputConfigurations, *fromStream.value.inputConfigurations);
    EXPECT_EQ(out.str().substr(0, 7), "prefix:") << "written from the stream's position";

    std::string buffer = "kept ";
    ASSERT_EQ(InputSaverXML(&buffer).Save(p), std::nullopt);
    EXPECT_EQ(buffer.substr(0, 5), "kept ") << "appended to";

    const fs::path file = dir / "mapping.xml";
    ASSERT_EQ(InputSaverXML(file).Save(p), std::nullopt);
    // The save goes through a temporary file beside the target; once it has succeeded, that file
    // must no longer be there.
    EXPECT_FALSE(fs::exists(dir / "mapping.xml.tmp"));
    const auto fromFile = InputLoaderXML(file).Load();
    ASSERT_TRUE(fromFile);
    ExpectSameBindings(*p.inputConfigurations, *fromFile.value.inputConfigurations);

    // A loader given a path treats a missing file as an error, while the manager's Load without
    // arguments passes over it in silence.
    const auto missing = InputLoaderXML(dir / "none.xml").Load();
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error->file, (dir / "none.xml").string());
    // Just the first 16 characters, "cannot be opened", are compared; what may follow is not fixed
    // by this test.
    EXPECT_EQ(missing.error->problem.substr(0, 16), "cannot be opened");

    // Columns: a loader or saver made without its source or target -> the argument named.
    const std::pair<std::optional<InputFileError>, const char*> arguments[] = {
        {InputLoaderXML(fs::path()).Load().error, "argument 'filename' is missing"},
        {InputLoaderXML(static_cast<std::istream*>(nullptr)).Load().error,
         "argument 'stream' is missing"},
        {InputLoaderXML(static_cast<const std::string*>(nullptr)).LoadSelective("C").error,
         "argument 'reader' is missing"},
        {InputSaverXML(fs::path()).Save(p), "argument 'filename' is missing"},
        {InputSaverXML(static_cast<std::ostream*>(nullptr)).Save(p),
         "argument 'stream' is missing"},
        {InputSaverXML(static_cast<std::string*>(nullptr)).Save(p), "argument 'output' is missing"},
    };
    // The missing argument is reported by Load, LoadSelective or Save as an ordinary error, not by
    // the constructor. The casts in the table choose the constructor, since a bare nullptr would
    // fit several pointer types.
    for (const auto& [error, problem] : arguments) {
        ASSERT_TRUE(error.has_value()) << problem;
        EXPECT_EQ(error->problem, problem);
    }
}

TEST(InputFile, ByteOrderMarksAreHonoured) {
    // Neither document has an XML declaration, so the mark at the front is what tells the loader
    // that the second one is UTF-16.
    const std::string text = OneAxis("<description>Größe</description><positive>W</positive>");
    std::string utf8bom = "\xEF\xBB\xBF" + text;
    // UTF-16 little endian with its mark; "ö" and "ß" are single code units.
    std::string utf16 = "\xFF\xFE";
    const std::u16string wide =
        u"<Input><InputConfiguration name=\"C\"><AxisConfiguration "
        u"name=\"A\"><description>Größe 😀</description><positive>W"
        u"</positive></AxisConfiguration></InputConfiguration></Input>";
    // Writes each unit with its low byte first. The emoji is a pair of units, D83D and DE00, and
    // so becomes the bytes 3D D8 00 DE; W becomes 57 00.
    for (char16_t unit : wide) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    // Columns: bytes -> description.
    const std::pair<std::string, std::string> cases[] = {
        {utf8bom, "Größe"},
        {utf16, "Größe 😀"},
    };
    for (const auto& [bytes, description] : cases) {
        // The UTF-16 bytes include zeros, so the text has to travel as a std::string with its
        // length and not as a C string.
        std::istringstream in(bytes);
        const auto loaded = InputLoaderXML(&in).Load();
        ASSERT_TRUE(loaded) << loaded.error->ToString();
        const AxisConfiguration& a = *loaded.value.inputConfigurations->at(0)->axes.at(0);
        // Whatever the encoding of the document, the description arrives in the narrow encoding of
        // the literals above.
        EXPECT_EQ(a.description, description);
        EXPECT_EQ(a.positive, KeyCode::W);
    }
}

TEST(InputFile, LoadSelectiveReadsOneConfigurationByItsExactName) {
    // The broken configuration is inserted before the last </Input>. Searching for that text
    // cannot hit </InputConfiguration>, because the > must follow directly after Input.
    const std::string text = SaveToText(Varied());
    // A broken key in another configuration does not matter to a selective load.
    const std::string withBroken =
        text.substr(0, text.rfind("</Input>")) +
        "  <InputConfiguration name=\"Broken\"><AxisConfiguration><positive>Nope</positive>"
        "</AxisConfiguration></InputConfiguration>\n</Input>\n";
    // One loader is used for the calls below, so each call has to read the text again from its
    // start. It keeps a pointer to the string, which must live as long as the loader.
    InputLoaderXML loader(&withBroken);
    const auto pad = loader.LoadSelective("Pad");
    // The result has two layers: this checks that reading succeeded, the next line that the name
    // was found. A name that is not there is a success with a null value, not an error.
    ASSERT_TRUE(pad);
    ASSERT_NE(pad.value, nullptr);
    EXPECT_EQ(pad.value->name, "Pad");
    EXPECT_EQ(pad.value->axes.size(), 4u);
    // Columns: name asked for -> found.
    const std::pair<const char*, bool> cases[] = {
        {"pad", false}, {"Nothing", false}, {"", false}, {"Empty", true}};
    // "pad" must not find "Pad": configuration names are compared with case, unlike key names.
    // "Empty" is found although it has no axes.
    for (const auto& [name, found] : cases) {
        const auto r = loader.LoadSelective(name);
        ASSERT_TRUE(r) << name;
        EXPECT_EQ(r.value != nullptr, found) << name;
    }
    EXPECT_FALSE(loader.LoadSelective("Broken")) << "the one asked for must be sound";
    // A full load reads the broken configuration too and so fails, although the same text gave
    // "Pad" without trouble.
    EXPECT_FALSE(loader.Load());
}

// =================================================================================================
// [SECTION] the manager's load and save

class ManagerFileTest : public ::testing::Test {
protected:
    // The manager has to exist before its events can be subscribed to through Instance(). The
    // callback passed to MakeManager sets the defaults that put Keyboard in slot one and Pad in
    // slot two, the state most tests below expect to find again.
    void SetUp() override {
        keyboard = Config("Keyboard", {Button("Fire", KeyCode::Mouse0)});
        pad = Config("Pad", {Button("Fire", KeyCode::Joystick1Button0)});
        h.MakeManager({keyboard, pad}, [](InputManager& m) {
            m.playerOneDefault("Keyboard");
            m.playerTwoDefault("Pad");
        });
        InputManager::Instance()->Loaded.Add([this] { ++loaded; });
        InputManager::Instance()->Saved.Add([this] { ++saved; });
        h.Frame();
    }
    // The path that Load and Save use when called without an argument. Tests use it to look at the
    // file, or to put something else in its place.
    fs::path DataFile() const {
        return fs::path(engine::Application::PersistentDataPath()) / "input_config.xml";
    }

    InputHarness h;
    std::shared_ptr<InputConfiguration> keyboard;
    std::shared_ptr<InputConfiguration> pad;
    // Counts how often Loaded was raised since SetUp. It is never reset, so a test that expects 0
    // after several failed loads covers them together.
    int loaded = 0;
    int saved = 0;
};

TEST_F(ManagerFileTest, SaveAndLoadGoThroughTheDataFolderAndRaiseTheirEvents) {
    EXPECT_EQ(InputManager::Load(), std::nullopt) << "no file yet: nothing at all";
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(h.Log().Entries().size(), 0u);

    // Three changes that make the slots differ from the saved defaults. Player One already holds
    // Keyboard, so slot three stays empty; deleting Pad empties slot two; and the new Pad is
    // created without being given to a player.
    InputManager::SetInputConfiguration("Keyboard", PlayerID::Three);  // taken: no change
    InputManager::DeleteInputConfiguration("Pad");                     // player Two loses its slot
    InputManager::CreateInputConfiguration("Pad");
    InputManager::CreateButton("Pad", "Fire", KeyCode::Joystick1Button1);
    ASSERT_EQ(InputManager::Save(), std::nullopt);
    EXPECT_EQ(saved, 1);
    ASSERT_TRUE(fs::exists(DataFile()));

    // Removed from memory so that the load must bring it back from the file.
    InputManager::DeleteInputConfiguration("Keyboard");
    ASSERT_EQ(InputManager::Load(), std::nullopt);
    EXPECT_EQ(loaded, 1);
    // Slot two was empty when the file was written. It is Pad again because loading fills the
    // slots from the defaults, and playerTwoDefault still names Pad.
    EXPECT_EQ(PlayerSlots(), (std::vector<std::string>{"Keyboard", "Pad", "", ""}))
        << "the saved defaults, not the slots at the time of saving";
    // Code that kept a pointer from before the load still holds the replaced configuration and has
    // to look it up again by name.
    EXPECT_NE(InputManager::GetInputConfiguration("Keyboard"), keyboard) << "new objects";
    // Button 1 comes from the Pad created above; SetUp gave the first one button 0, so this value
    // shows which of the two was saved.
    EXPECT_EQ(InputManager::GetAxisConfiguration("Pad", "Fire")->positive,
              KeyCode::Joystick1Button1);
    // The addresses are compared: the save parameters refer to the manager's list and do not copy
    // it. Anything changed through them changes the manager.
    EXPECT_EQ(InputManager::Instance()->GetSaveParameters().inputConfigurations.get(),
              &InputManager::Instance()->inputConfigurations())
        << "the manager's own list";
}

TEST_F(ManagerFileTest, AFailedLoadChangesNothing) {
    const SaveLoadParameters before = InputManager::Instance()->GetSaveParameters();
    // Dereferenced to copy the list. The parameters share the manager's own list, so comparing
    // against them later would compare it with itself.
    const auto listBefore = *before.inputConfigurations;
    const fs::path bad = fs::path(engine::Application::PersistentDataPath()) / "bad.xml";
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // load below opens it.
    std::ofstream(bad) << "<Input playerOneDefault=\"New\">\n"
                          "  <InputConfiguration name=\"New\">\n"
                          "    <AxisConfiguration name=\"Fire\"><positive>Nope</positive>"
                          "</AxisConfiguration>\n"
                          "  </InputConfiguration>\n</Input>\n";
    const std::optional<InputFileError> error = InputManager::Load(bad);
    ASSERT_TRUE(error.has_value());
    // The form is path, line and problem, separated by colons, and the same text is what the log
    // receives, once.
    EXPECT_EQ(error->ToString(),
              bad.string() + ":3: <positive> of axis 'Fire' names no key: 'Nope'");
    EXPECT_EQ(h.Log().Messages(LogLevel::Error), std::vector<std::string>{error->ToString()});
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(InputManager::Instance()->inputConfigurations(), listBefore);
    EXPECT_EQ(PlayerSlots(), (std::vector<std::string>{"Keyboard", "Pad", "", ""}));
    EXPECT_EQ(InputManager::Instance()->playerOneDefault(), "Keyboard");
    EXPECT_EQ(InputManager::GetInputConfiguration("New"), nullptr);
    // The key press is seen by the manager in the frame that follows, so Frame must come between
    // the press and the query.
    h.Device().KeyDown(KeyCode::Mouse0);
    h.Frame();
    EXPECT_TRUE(InputManager::GetButtonDown("Fire")) << "and input goes on as before";
}

TEST_F(ManagerFileTest, ADocumentThatIsNotWellFormedFailsTheLoadAndChangesNothing) {
    const std::string sound =
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
        "<Input playerOneDefault=\"New\">\n"
        "  <InputConfiguration name=\"New\">\n"
        "    <AxisConfiguration name=\"Fire\"><description>D</description></AxisConfiguration>\n"
        "  </InputConfiguration>\n"
        "</Input>\n";
    const auto broken = [&](const std::string& from, const std::string& to) {
        std::string text = sound;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
        int line;
        std::string problem;
    };
    // Columns: fault, document -> line of the error, problem.
    const Case cases[] = {
        {"duplicate attribute", broken("name=\"New\">", "name=\"New\" name=\"Other\">"), 3,
         "the attribute 'name' appears twice in <InputConfiguration>"},
        {"two root elements", sound + "<Input/>\n", 7,
         "a second root element: a document has exactly one"},
        {"text after the root", sound + "\n tail", 8, "text after the root element"},
        {"undefined entity", broken(">D<", ">&nope;<"), 4, "the entity '&nope;' is not defined"},
        {"control character", broken(">D<", ">bell\x07<"), 4,
         "the character U+0007 is not allowed in XML"},
        {"'<' inside an attribute", broken("name=\"New\">", "name=\"a<b\">"), 3,
         "'<' is not allowed in the value of the attribute 'name' of <InputConfiguration> (it "
         "is written &lt;)"},
        {"white space before the declaration", "\n  " + sound, 2,
         "the XML declaration must stand at the very start of the document, with nothing "
         "before it, not even white space"},
    };
    // If the unbroken text did not load either, the cases below would fail for a reason other than
    // the one they name.
    ASSERT_TRUE(LoadText(sound)) << "each case breaks a sound document in one place";
    // auto makes a copy here even though the manager hands out its own list, so the snapshot does
    // not follow later changes.
    const auto listBefore = InputManager::Instance()->inputConfigurations();
    engine::testing::TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / ("bad" + std::to_string(n++) + ".xml");
        // Binary mode keeps the bytes as written; a text stream may translate line ends on some
        // platforms.
        std::ofstream(file, std::ios::binary) << c.text;
        // Cleared for each case, so the check below can demand exactly one error message for this
        // load.
        h.Log().Clear();
        const std::optional<InputFileError> error = InputManager::Load(file);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->file, file.string());
        EXPECT_EQ(error->line, c.line);
        EXPECT_EQ(error->problem, "not well-formed XML: " + c.problem);
        EXPECT_EQ(h.Log().Messages(LogLevel::Error), std::vector<std::string>{error->ToString()});
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(InputManager::Instance()->inputConfigurations(), listBefore);
        EXPECT_EQ(PlayerSlots(), (std::vector<std::string>{"Keyboard", "Pad", "", ""}));
        EXPECT_EQ(InputManager::Instance()->playerOneDefault(), "Keyboard");
        EXPECT_EQ(InputManager::GetInputConfiguration("New"), nullptr);
    }
}

TEST_F(ManagerFileTest, ADirectoryOrAReadErrorWhereTheFileShouldBeFailsTheLoad) {
    const auto listBefore = InputManager::Instance()->inputConfigurations();
    // Shared by the directory cases and the stream cases. It holds the snapshot by reference, so
    // the list must stay in scope as long as the lambda is used.
    const auto unchanged = [&] {
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(InputManager::Instance()->inputConfigurations(), listBefore);
        EXPECT_EQ(PlayerSlots(), (std::vector<std::string>{"Keyboard", "Pad", "", ""}));
    };
    // Puts a directory at the very path where the mapping file would be.
    fs::create_directories(DataFile());
    // Columns: how the load is asked for.
    const std::pair<const char*, std::function<std::optional<InputFileError>()>> loads[] = {
        {"the data folder's file",
         [] {
             // A missing file is no error on this route, so this shows that a directory in its
             // place is not mistaken for a missing file.
             return InputManager::Load();
         }},
        {"by name",
         [this] {
             return InputManager::Load(DataFile());
         }},
    };
    for (const auto& [what, load] : loads) {
        SCOPED_TRACE(what);
        h.Log().Clear();
        const std::optional<InputFileError> error = load();
        ASSERT_TRUE(error.has_value());
        // The problem follows the path directly, with no line number: nothing was read, so there
        // is no line to name.
        EXPECT_EQ(error->ToString(), DataFile().string() + ": is a directory, not a file");
        EXPECT_EQ(h.Log().Messages(LogLevel::Error), std::vector<std::string>{error->ToString()});
        unchanged();
    }
    const auto selective = InputLoaderXML(DataFile()).LoadSelective("Keyboard");
    ASSERT_FALSE(selective);
    EXPECT_EQ(selective.error->problem, "is a directory, not a file");

    // A stream whose device fails while it is read, with or without exceptions switched on.
    class FailingBuffer final : public std::streambuf {
    protected:
        // The buffer has no characters ready, so the first read calls this. An istream catches the
        // exception and sets badbit, and passes the exception on only if badbit is in its
        // exception mask.
        int_type underflow() override { throw std::ios_base::failure("the device went away"); }
    };
    // Without exceptions the loader has to notice the bad state, or a failed read would look like
    // an early end of the text; with them it has to turn the exception into an error result.
    for (const bool exceptions : {false, true}) {
        SCOPED_TRACE(exceptions ? "exceptions on" : "exceptions off");
        // Declared before the stream that points to it, so it is destroyed after that stream.
        FailingBuffer buffer;
        std::istream in(&buffer);
        if (exceptions) {
            in.exceptions(std::ios::badbit);
        }
        InputLoaderXML loader(&in);
        h.Log().Clear();
        const std::optional<InputFileError> error = InputManager::Load(&loader);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->file, "<stream>");
        // The comparison stops after 25 characters, within the word that follows "be", so the rest
        // of the wording is free.
        EXPECT_EQ(error->problem.substr(0, 25), "the stream could not be r");
        EXPECT_EQ(h.Log().CountOf(LogLevel::Error), 1);
        unchanged();
    }
}

TEST_F(ManagerFileTest, TextThatXmlCannotHoldFailsTheSaveAndKeepsTheOldFile) {
    const fs::path file = DataFile();
    // Creates the old file that each failing save must leave alone. It also raises Saved once,
    // which is why the count below stays at 1 and not 0.
    ASSERT_EQ(InputManager::Save(), std::nullopt);
    const auto contents = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string old = contents();
    // The manager's own axis object, so editing it changes what the next save writes. It is
    // fetched before any case renames it, as the lookup goes by name.
    auto fire = InputManager::GetAxisConfiguration("Keyboard", "Fire");
    struct Case {
        const char* what;
        // Runs after the fields have been reset, so it is the sole thing wrong with the data. The
        // cases cover four places: a description, an axis name, a configuration name and a player
        // default. In the second, the byte C3 opens a two-byte UTF-8 sequence that never gets its
        // second byte.
        std::function<void()> spoil;
        std::string problem;
    };
    // Columns: what holds the character, how it gets there -> problem.
    const Case cases[] = {
        {"a description", [&] { fire->description = "bell\x07"; },
         "the description of axis 'Fire' of configuration 'Keyboard': the character U+0007 is "
         "not allowed in XML"},
        {"an axis name", [&] { fire->name = "F\xC3"; },
         "the name of axis 'F\xC3' of configuration 'Keyboard': the text is not valid UTF-8"},
        {"a configuration name", [&] { keyboard->name = "Key\x1B"; },
         "the name of configuration 'Key\x1B': the character U+001B is not allowed in XML"},
        {"a default", [&] { InputManager::Instance()->playerFourDefault("\x01"); },
         "playerFourDefault: the character U+0001 is not allowed in XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case first. Without this the earlier bad character would still be
        // there and could be the one reported.
        fire->name = "Fire";
        fire->description.clear();
        keyboard->name = "Keyboard";
        InputManager::Instance()->playerFourDefault("");
        c.spoil();
        h.Log().Clear();
        const std::optional<InputFileError> error = InputManager::Save();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->file, file.string());
        EXPECT_EQ(error->problem, "cannot be saved: " + c.problem);
        EXPECT_EQ(h.Log().Messages(LogLevel::Error), std::vector<std::string>{error->ToString()});
        EXPECT_EQ(saved, 1);
        // The text is refused before the target is replaced, so a failed save does not cost the
        // user the last good file.
        EXPECT_EQ(contents(), old) << "the old file stays as it was";
        std::string buffer = "kept";
        // The save returns an optional error, so a true value here means that it failed, as
        // expected. The buffer staying at "kept" shows that no partial document is appended
        // either.
        EXPECT_TRUE(InputSaverXML(&buffer).Save(InputManager::Instance()->GetSaveParameters()));
        EXPECT_EQ(buffer, "kept") << "nothing is written anywhere";
    }
}

TEST_F(ManagerFileTest, LoadingNoConfigurationsLeavesNothingFindable) {
    // The default names a configuration that this document does not contain. That is no load
    // error; the slot simply stays empty, and Loaded is still raised.
    const std::string empty = "<Input playerOneDefault=\"Keyboard\"/>";
    InputLoaderXML loader(&empty);
    ASSERT_EQ(InputManager::Load(&loader), std::nullopt);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(PlayerSlots(), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(InputManager::GetInputConfiguration("Keyboard"), nullptr)
        << "the replaced configurations are gone from the lookup tables too";
    // Asking for the removed name logs an error and goes on, which also shows that the manager no
    // longer finds it by this route.
    InputManager::SetInputConfiguration("Keyboard");
    EXPECT_TRUE(h.Log().Contains(LogLevel::Error,
                                 "An input configuration named 'Keyboard' does not exist"));
}

TEST_F(ManagerFileTest, AbsentLoadersAndSaversAndUnwritableFiles) {
    // The casts select the overload that takes a loader; Load also accepts a path. Both calls
    // return an error and log one message each.
    EXPECT_TRUE(InputManager::Load(static_cast<IInputLoader*>(nullptr)).has_value());
    EXPECT_TRUE(InputManager::Save(static_cast<IInputSaver*>(nullptr)).has_value());
    EXPECT_EQ(h.Log().Messages(LogLevel::Error),
              (std::vector<std::string>{"InputLoader is null. Cannot load input configurations.",
                                        "InputSaver is null. Cannot save input configurations."}));
    // The temporary file cannot be made: the save fails and the old file stays as it was.
    engine::testing::TempDir dir;
    const fs::path file = dir / "input_config.xml";
    std::ofstream(file) << "old";
    // The hook returns an error number to make a step fail and 0 to let it pass. Here just the
    // opening step for this one target is affected.
    engine::SetFileFaultHook([&](engine::FileWriteStep step, const fs::path& target) {
        return step == engine::FileWriteStep::Open && target == file ? EACCES : 0;
    });
    const auto error = InputManager::Save(file);
    // Removed straight after the save and before any assertion can leave the test: the lambda
    // refers to the local path, and a hook left in place would reach into later tests.
    engine::SetFileFaultHook(nullptr);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->file, file.string());
    // Saved is not raised for a save that failed.
    EXPECT_EQ(saved, 0);
    std::ifstream old(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
    // A folder that does not exist makes the save fail; it is not created along the way.
    EXPECT_TRUE(InputManager::Save(dir / "no" / "such" / "folder.xml").has_value());
}

// =================================================================================================
// [SECTION] the shipped configurations

TEST(ShippedConfigurations, ProvideEveryNameTheGameAsksFor) {
    engine::testing::HarnessOptions options;
    // The folder comes from the build, so the test reads the real shipped files and not a copy
    // made for it.
    options.contentDir = SR_SHIPPED_CONTENT_DIR;
    InputHarness h(std::move(options));
    auto set = engine::Resources::Load<InputConfigurationSet>("Input/Default");
    ASSERT_NE(set, nullptr);
    // The manager gets no configurations of its own, so whatever it knows after the frame came
    // from the content file.
    h.MakeManager({}, [&](InputManager& m) { m.configurationFile = set; });
    h.Frame();
    EXPECT_EQ(InputManager::CurrentConfiguration()->name, "KeyboardAndMouse");
    const char* axes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
    const char* buttons[] = {"Fire",       "Sight",    "Reload",    "Jump",         "Crouch",
                             "Run",        "TiltLeft", "TiltRight", "Action_1",     "Action_2",
                             "DropWeapon", "Shoot",    "Aim",       "ChangeWeapon", "Pause"};
    // Each of the three schemes must offer the full set of names, so that switching between them
    // never leaves the game asking for one that is missing.
    for (const char* configuration : {"KeyboardAndMouse", "Gamepad", "Touch"}) {
        SCOPED_TRACE(configuration);
        ASSERT_NE(InputManager::GetInputConfiguration(configuration), nullptr);
        for (const char* name : axes) {
            const auto a = InputManager::GetAxisConfiguration(configuration, name);
            ASSERT_NE(a, nullptr) << name;
            // Only Button itself is ruled out here; the check on buttons below names the three
            // types it accepts.
            EXPECT_NE(a->type, InputType::Button) << name << " is an axis";
        }
        for (const char* name : buttons) {
            const auto a = InputManager::GetAxisConfiguration(configuration, name);
            ASSERT_NE(a, nullptr) << name;
            EXPECT_TRUE(a->type == InputType::Button || a->type == InputType::RemoteButton ||
                        a->type == InputType::AnalogButton)
                << name << " is a button";
        }
    }
    // Compares pointers. If the manager used the loaded objects directly, rebinding a key would
    // alter the content that other users of the resource see.
    EXPECT_NE(InputManager::GetInputConfiguration("KeyboardAndMouse"),
              set->parameters.inputConfigurations->at(0))
        << "the manager works on copies of the shared content";

    // Keyboard and mouse play as the issue lists them.
    h.Device().KeyDown(KeyCode::W);
    h.Device().KeyDown(KeyCode::Mouse0);
    h.Device().MouseMovedBy({20, 0});
    // One frame processes the key, the mouse button and the movement together. For Vertical only
    // the sign is checked, while the 20 units of mouse movement must read as exactly 2.
    h.Frame(0.1);
    EXPECT_GT(InputManager::GetAxis("Vertical"), 0.0f);
    EXPECT_TRUE(InputManager::GetButtonDown("Fire"));
    EXPECT_FLOAT_EQ(InputManager::GetAxis("Mouse X"), 2.0f);
    // Covers the whole test: loading the file and playing a frame must not log a single error or
    // warning.
    EXPECT_EQ(h.Log().CountOf(LogLevel::Error) + h.Log().CountOf(LogLevel::Warning), 0);
}

TEST(ShippedConfigurations, ABrokenContentFileIsAContentErrorWithItsLine) {
    engine::testing::HarnessOptions options;
    options.contentDir = SR_INPUT_TEST_CONTENT_DIR;
    options.loadSettings = false;
    InputHarness h(std::move(options));
    std::vector<engine::ContentError> errors;
    // Goes to the cache directly because this call hands back the list of errors, which the test
    // needs to inspect.
    auto& cache = h.H().Rt().GetResources();
    EXPECT_EQ(cache.Load("Input/Broken", engine::AssetType::Of<InputConfigurationSet>(), errors),
              nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(),
              std::string(SR_INPUT_TEST_CONTENT_DIR) +
                  "/Input/Broken.xml: line 5: <positive> of axis 'Fire' names no key: 'Mouse9'");
    // A second file loaded after the broken one shows that the earlier failure does not stop
    // further content from loading.
    auto small = engine::Resources::Load<InputConfigurationSet>("Input/Small");
    ASSERT_NE(small, nullptr);
    h.MakeManager({}, [&](InputManager& m) {
        m.configurationFile = small;
        // The component's own defaults win over the file's.
        m.playerOneDefault("Pad");
        m.playerTwoDefault("Keys");
    });
    // Slots one and two show the names set in the callback; three and four have no default and
    // stay empty.
    EXPECT_EQ(PlayerSlots(), (std::vector<std::string>{"Pad", "Keys", "", ""}));
}

}  // namespace
}  // namespace Korvex::testing
