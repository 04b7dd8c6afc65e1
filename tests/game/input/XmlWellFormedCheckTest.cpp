// The well-formedness check under the mapping file's reader: what XML 1.0 allows passes, and
// each thing it forbids is named at its place.
#include <gtest/gtest.h>

#include <string>

#include "game/input/XmlWellFormedCheck.h"

namespace Korvex::testing {
namespace {

// Several documents come close to a fault on purpose. The CDATA section holds "]] ]>", which must
// not end it because a space splits the closing mark. "<!---->" is an empty comment, whose hyphens
// belong to its two delimiters. In the internal subset the '>' inside the quoted "x>y" must not
// end the declaration. "<?pi?>" needs no white space after its target, since no data follows.
TEST(XmlWellFormedCheck, WellFormedDocumentsPass) {
    // Columns: what the document shows, document.
    const std::pair<const char*, std::string> cases[] = {
        {"a bare root", "<a/>"},
        {"the full declaration and misc around the root",
         "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<!-- c -->\n<?pi x?>\n"
         "<a/>\n<!-- after -->\n<?pi?>\n"},
        {"a declaration in single quotes without encoding", "<?xml version='1.1' ?><a/>"},
        {"attributes in both quotes with references",
         "<a b=\"1 &amp; &lt; &#60; &#x3C;\" c='\"' d = \"'\"/>"},
        {"nested content, CDATA, comments and character references",
         "<a>x<b>y</b><![CDATA[<not markup> & ]] ]>]]><!----><c/>&#x1F600;&#9;</a>"},
        {"names with dots, dashes, colons and letters beyond ASCII",
         "<ns:a-b.c_d x:y=\"1\"><Größe/><日本/></ns:a-b.c_d>"},
        {"white space inside tags", "<a\n\tb='1'\r\n>\n</a \n>"},
        {"a document type with an internal subset",
         "<!DOCTYPE a SYSTEM \"a.dtd\" [\n<!ELEMENT a ANY>\n<!ATTLIST a b CDATA \"x>y\">\n"
         "<!ENTITY e \"v\">\n<!ENTITY % p 'q'>\n%p;\n<!-- c -->\n]>\n<a/>"},
        {"a public identifier", "<!DOCTYPE a PUBLIC \"-//X//Y EN\" 'y.dtd'><a/>"},
        {"characters at the ends of the allowed ranges",
         "<a>\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF</a>"},
    };
    for (const auto& [what, text] : cases) {
        const auto problem = XmlWellFormedCheck::Run(text);
        // The streamed part is evaluated only when the expectation fails, which is when problem
        // holds a value, so reading problem->text there is valid.
        EXPECT_FALSE(problem.has_value()) << what << ": " << problem->text;
    }
}

// Offsets count bytes from 0. In "<a b='1' b='2'/>" the second b is byte 9, and that is where the
// duplicate is reported, not at the first one. Something left open is mostly reported where it
// began: "<a><b>" gives 3, the start of the innermost open element, and an unclosed attribute
// value gives its opening quote. A missing root has no place of its own, so the offset is the
// document's length, 13 for "<!-- only -->".
TEST(XmlWellFormedCheck, EachFaultIsNamedWhereItIs) {
    struct Case {
        std::string text;
        size_t offset;
        std::string problem;
    };
    // Columns: document -> offset of the problem, problem.
    const Case cases[] = {
        {"", 0, "no root element"},
        {"<!-- only -->", 13, "no root element"},
        {"<a/><b/>", 4, "a second root element: a document has exactly one"},
        {"x<a/>", 0, "text before the root element"},
        {"<a/>x", 4, "text after the root element"},
        {"<a/><![CDATA[x]]>", 4,
         "markup after the root element that is neither a comment nor a processing "
         "instruction"},
        {"<a b='1' b='2'/>", 9, "the attribute 'b' appears twice in <a>"},
        {"<a b='1'c='2'/>", 8, "attributes of <a> must be set apart by white space"},
        {"<a b/>", 4, "'=' expected after the attribute 'b' of <a>"},
        {"<a b=1/>", 5, "the value of the attribute 'b' of <a> must be in quotes"},
        {"<a b='1/>", 5, "the value of the attribute 'b' of <a> is not closed"},
        {"<a b='<'/>", 6,
         "'<' is not allowed in the value of the attribute 'b' of <a> (it is "
         "written &lt;)"},
        {"<a>&nope;</a>", 3, "the entity '&nope;' is not defined"},
        {"<a b='&x;'/>", 6, "the entity '&x;' is not defined"},
        {"<!DOCTYPE a [<!ENTITY e 'v'>]><a>&e;</a>", 33,
         "the entity '&e;' comes from the document type declaration, which is not expanded "
         "here"},
        {"<a>R&D</a>", 4,
         "'&' must start an entity or character reference (the character itself is written "
         "&amp;)"},
        {"<a>&#;</a>", 3, "a character reference is '&#' decimal digits ';'"},
        {"<a>&#xZ;</a>", 3, "a character reference is '&#x' hexadecimal digits ';'"},
        {"<a>&#1;</a>", 3, "the character reference '&#1;' names a character XML does not allow"},
        {"<a>&#xD800;</a>", 3,
         "the character reference '&#xD800;' names a character XML does not allow"},
        {"<a>&#99999999999999;</a>", 3,
         "the character reference '&#99999999999999;' names a character XML does not allow"},
        {"<a>\x01</a>", 3, "the character U+0001 is not allowed in XML"},
        {"<a>\xEF\xBF\xBE</a>", 3, "the character U+FFFE is not allowed in XML"},
        {"<a>\xC3</a>", 3, "the text is not valid UTF-8"},
        {"<a>\xC0\xBC</a>", 3, "the text is not valid UTF-8"},
        {"<a>\xED\xA0\x80</a>", 3, "the text is not valid UTF-8"},
        {std::string("<a>\0</a>", 8), 3, "the character U+0000 is not allowed in XML"},
        {" <?xml version='1.0'?><a/>", 1,
         "the XML declaration must stand at the very start of the document, with nothing "
         "before it, not even white space"},
        {"<a/><?xml version='1.0'?>", 4,
         "the XML declaration must stand at the very start of the document, with nothing "
         "before it, not even white space"},
        {"<?xml?><a/>", 0, "the XML declaration must begin with its version"},
        {"<?xml encoding='utf-8'?><a/>", 6, "the XML declaration must begin with its version"},
        {"<?xml version='2.0'?><a/>", 15, "the XML version '2.0' is not 1.x"},
        {"<?xml version='1.0' encoding='8bit'?><a/>", 30, "'8bit' is not an encoding name"},
        {"<?xml version='1.0' standalone='maybe'?><a/>", 32,
         "standalone must be 'yes' or 'no', not 'maybe'"},
        {"<?xml version='1.0' standalone='yes' encoding='utf-8'?><a/>", 37,
         "the XML declaration holds only version, encoding and standalone, in that order, and "
         "ends with '?>'"},
        {"<?XmL x?><a/>", 0, "'XmL' is reserved and cannot name a processing instruction"},
        {"<?pi<a/>", 4, "white space must follow the target of a processing instruction"},
        {"<?pi x<a/>", 0, "a processing instruction is not closed by '?>'"},
        {"<!-- a -- b --><a/>", 7, "'--' is not allowed inside a comment"},
        {"<!-- a ---><a/>", 7, "'--' is not allowed inside a comment"},
        {"<!-- a <a/>", 0, "a comment is not closed by '-->'"},
        {"<a><b></a>", 6, "</a> does not close <b>, the element open there"},
        {"<a><b>", 3, "<b> is not closed"},
        {"<a", 0, "<a> is not closed by '>'"},
        {"<a></a", 3, "</a> is not closed by '>'"},
        {"<a>x]]>y</a>", 4, "']]>' is not allowed in text"},
        {"<a>< b/></a>", 3,
         "'<' must start a tag, a comment, a CDATA section or a processing instruction (the "
         "character itself is written &lt;)"},
        {"<a><![CDATA[x</a>", 3, "a CDATA section is not closed by ']]>'"},
        {"<a><!DOCTYPE a></a>", 3,
         "'<' must start a tag, a comment, a CDATA section or a processing instruction (the "
         "character itself is written &lt;)"},
        {"<a/><!DOCTYPE a>", 4, "a document type declaration must come before the root element"},
        {"<!DOCTYPE a><!DOCTYPE a><a/>", 12, "a second document type declaration"},
        {"<!DOCTYPE [<!ELEMENT a ANY>]><a/>", 10,
         "the document type declaration needs the root element's name"},
        {"<!DOCTYPE a SYSTEM><a/>", 18, "white space must come before the system identifier"},
        {"<!DOCTYPE a PUBLIC 'a{b' 'c'><a/>", 21, "a public identifier cannot hold this character"},
        {"<!DOCTYPE a [<a/>]><a/>", 13,
         "the internal subset holds only declarations, comments and processing instructions"},
        {"<!DOCTYPE a [<!ELEMENT a ANY>", 0,
         "the internal subset of the document type declaration is not closed by ']'"},
        {"<!DOCTYPE a [<!ENTITY e 'v]><a/>", 24, "a quoted value of a declaration is not closed"},
        {"<!DOCTYPE a [<!ELEMENT a <b>>]><a/>", 25, "'<' inside a declaration"},
        {"<!DOCTYPE a [] <a/>", 15, "the document type declaration is not closed by '>'"},
    };
    // Only one problem comes back per document, so each row is built around a single fault. To add
    // a row, count the offset in the bytes of the string after C++ escapes are resolved:
    // "\xEF\xBF\xBE" is three bytes. A row with a NUL byte needs the std::string constructor with
    // an explicit length, as a plain literal would be cut at the NUL.
    for (const Case& c : cases) {
        // Names the document in a failure message, because the rows share the same assertions
        // below.
        SCOPED_TRACE(c.text);
        const auto problem = XmlWellFormedCheck::Run(c.text);
        // A document that wrongly passes ends the test here, as there would be no problem to read
        // below; the remaining rows then don't run.
        ASSERT_TRUE(problem.has_value());
        // The message is compared in full, so rewording one in the checker means changing its row
        // too.
        EXPECT_EQ(problem->text, c.problem);
        EXPECT_EQ(problem->offset, c.offset);
    }
}

// Guards how the checker scales rather than which rules it knows. Open elements have to be tracked
// without a call per level, and a repeated attribute has to be found without comparing each name
// with all earlier ones, which for 50000 names would be about 1.25 billion comparisons. No time
// limit is asserted, so slowness shows only in the test's running time.
TEST(XmlWellFormedCheck, DepthAndSizeAreNoDanger) {
    // Nesting far beyond any call stack's reach, and a tag with very many attributes.
    constexpr int kDepth = 200000;
    std::string deep;
    // The opening tags come first and the closing tags after, so all 200000 elements are open at
    // once; "<a></a>" repeated would never go deeper than one level.
    for (int i = 0; i < kDepth; ++i) {
        deep += "<a>";
    }
    for (int i = 0; i < kDepth; ++i) {
        deep += "</a>";
    }
    // A checker that recursed per element would be likely to overflow the stack here and end the
    // whole test program, not just fail this expectation.
    EXPECT_FALSE(XmlWellFormedCheck::Run(deep).has_value());
    std::string wide = "<a";
    // Names run from x0 to x49999, all different, so the tag is valid until a name is repeated.
    for (int i = 0; i < 50000; ++i) {
        wide += " x" + std::to_string(i) + "='1'";
    }
    // Repeats the last name added, with another value, to show that the name alone decides. The
    // concatenation builds a new string, so wide keeps its length for the offset check below.
    const auto twice = XmlWellFormedCheck::Run(wide + " x49999='2'/>");
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(twice->text, "the attribute 'x49999' appears twice in <a>");
    // Byte wide.size() is the space that starts the appended text; the repeated name begins one
    // byte later.
    EXPECT_EQ(twice->offset, wide.size() + 1);
}

}  // namespace
}  // namespace Korvex::testing
