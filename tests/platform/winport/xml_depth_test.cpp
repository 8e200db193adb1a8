// The XML depth guard against the trees TinyXML builds from the same texts.
#include "winport/xml_depth.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <tinyxml.h>
#include <utility>
#include <vector>

#include "hidden_xml_depth.h"
#include "winport/utf8.h"

namespace {

using winport::xml::element_depth;
using winport::xml::nesting_within;

// The deepest element level of the tree TinyXML built, read without recursion. TinyXML links an
// element into its parent even when it fails inside it, so this is as deep as its parse went.
std::size_t tree_depth(const TiXmlDocument& document) {
    std::size_t deepest = 0;
    std::vector<std::pair<const TiXmlNode*, std::size_t>> pending;
    for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling()) pending.push_back({node, 0});
    while (!pending.empty()) {
        const auto [node, above] = pending.back();
        pending.pop_back();
        if (!node->ToElement()) continue;
        deepest = std::max(deepest, above + 1);
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.push_back({child, above + 1});
    }
    return deepest;
}

struct parsed {
    std::size_t depth;
    bool error;
};

parsed tinyxml_reading(const std::string& text) {
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return {tree_depth(document), document.Error()};
}

// Pieces of markup and of what TinyXML reads differently from a plain XML reader: unknown nodes
// that end at their first ">", quotes, numeric entities that reach over markup to a ";",
// declarations whose values may hold a ">", byte-order marks read as white space.
const char* const pieces[] = {
    "<a>", "</a>", "<b x='1'>", "</b>", "<c/>", "<a", "</", "<", ">", "/>", "/", "\"", "'", "=",
    "<?x>", "<!x '>", "<\">", "<?xml version='>'?>", "<?xml ", "?>", "<!--", "-->", "<![CDATA[",
    "]]>", "<!DOCTYPE a>", "&#x", "x;", "&#", "#;", ";", "&amp;", "&", "1", "f", "text", " ", "\n",
    "\xC3\xA9", "<\xC3\xA9>", "</\xC3\xA9>", "<_>", "</_>", "< a>", "</ a>", "<a b=\"", "<a b=c>",
    " encoding=\"", "\xEF\xBB\xBF", "<\x7F>", "</\x7F>", "x", "#",
};

std::string any_pieces(std::mt19937& random, std::size_t most) {
    std::uniform_int_distribution<std::size_t> count(1, most);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::string text;
    for (std::size_t n = count(random); n > 0; --n) text += pieces[piece(random)];
    return text;
}

// What stands inside an element that TinyXML reads: texts, entities, comments, character data,
// unknown nodes and declarations, among child elements.
const char* const contents[] = {
    "text", " ", "&amp;", "&#x41;", "&#65;", "&#x</a>x;", "<!-- <a> -->", "<![CDATA[<a>]]>", "<?x>", "<!x '>",
    "<\">", "<?xml version='>'?>", "<!DOCTYPE a>", "\xC3\xA9", "</ a>",
};
const char* const names[] = {"a", "b", "_", "\xC3\xA9", "\x7F"};
const char* const attributes[] = {"", " x='1'", " x=\"/>\"", " x='<b>'", " x='&#x'x;'", " x=y", " x = \"1\" y='2'"};

// A document TinyXML mostly reads whole: nested elements with the contents above.
void element(std::mt19937& random, int levels, std::string& text) {
    std::uniform_int_distribution<std::size_t> name(0, std::size(names) - 1);
    std::uniform_int_distribution<std::size_t> attribute(0, std::size(attributes) - 1);
    std::uniform_int_distribution<std::size_t> content(0, std::size(contents) - 1);
    std::uniform_int_distribution<int> children(0, 3);
    const std::string tag = names[name(random)];
    text += "<" + tag + attributes[attribute(random)];
    if (levels == 0 || children(random) == 0) {
        text += "/>";
        return;
    }
    text += ">";
    for (int n = children(random); n >= 0; --n) {
        if (children(random) < 2) {
            text += contents[content(random)];
        } else {
            element(random, levels - 1, text);
        }
    }
    text += "</" + tag + ">";
}

// A document, then, one time in two, pieces of any kind put in at one place.
std::string generated(std::mt19937& random) {
    std::uniform_int_distribution<int> coin(0, 1);
    if (coin(random) == 0) return any_pieces(random, 40);
    std::string text;
    if (coin(random) == 0) text += "<?xml version=\"1.0\"?>";
    element(random, 8, text);
    if (coin(random) == 0) {
        std::uniform_int_distribution<std::size_t> place(0, text.size());
        text.insert(place(random), any_pieces(random, 3));
    }
    return text;
}

// The guard never finds less depth than TinyXML builds, and where TinyXML reads the text without
// error it finds exactly that depth (unless it refuses the text as uneven UTF-8), so it refuses
// nothing else TinyXML could read within the limit.
TEST(XmlDepth, NeverBelowTheTreeTinyXmlBuildsAndEqualWhereItReadsWithoutError) {
    std::mt19937 random(20270101);
    std::vector<std::string> texts;
    for (const std::wstring& hidden : hidden_xml_depth(L"a", 3)) texts.push_back(winport::detail::to_utf8(hidden));
    for (int i = 0; i < 200'000; ++i) texts.push_back(generated(random));
    std::size_t exact = 0;
    for (const std::string& text : texts) {
        const parsed tree = tinyxml_reading(text);
        const std::size_t guarded = element_depth(text);
        ASSERT_GE(guarded, tree.depth) << testing::PrintToString(text);
        if (!tree.error && guarded != winport::xml::unreadable_depth) {
            ASSERT_EQ(guarded, tree.depth) << testing::PrintToString(text);
            exact += tree.depth > 1;
        }
    }
    // The generated texts reach below the top level often enough to mean something.
    EXPECT_GT(exact, 20'000u);
}

// What TinyXML takes for no element hides nothing from the guard, and texts TinyXML would step
// through unevenly are refused.
TEST(XmlDepth, DeepNestingBehindWhatTinyXmlTakesForNoElementIsRefused) {
    for (const std::wstring& text : hidden_xml_depth()) {
        EXPECT_FALSE(nesting_within(winport::detail::to_utf8(text))) << winport::detail::to_utf8(text.substr(0, 20));
    }
    EXPECT_FALSE(nesting_within(std::string_view("<a>\xE0</a>")));
    EXPECT_TRUE(nesting_within(std::string_view("<a>\xE0\xA0\x80</a>"), 1));
}

TEST(XmlDepth, CountsEveryElementTinyXmlBuildsAndStopsAtTheLimit) {
    struct row {
        const char* text;
        std::size_t limit;
        bool within;
    };
    const row rows[] = {
        {"<a><b><c/></b></a>", 3, true},
        {"<a><b><c/></b></a>", 2, false},
        {"<a></a><b></b><c></c>", 1, true},
        {"<?xml version=\"1.0\"?><!DOCTYPE a><a><!-- <b><c> --></a>", 1, true},
        {"<a><![CDATA[<b><c>]]></a>", 1, true},
        {"<a x=\"/>\" y='<b>'><c></c></a>", 1, false},
        {"<a x=\"/>\"><b/></a>", 2, true},
        {"<a><b", 1, false},
        {"plain text", 0, true},
        {"<a/>text<b><c>", 1, true},
    };
    for (const row& r : rows) {
        EXPECT_EQ(nesting_within(std::string_view(r.text), r.limit), r.within) << r.text;
    }
    // TinyXML reads to the first zero character.
    EXPECT_TRUE(nesting_within(std::string_view("<a>x\0<b><c>", 11), 1));
    std::string deep;
    for (int i = 0; i < 300'000; ++i) deep += "<a>";
    EXPECT_FALSE(nesting_within(deep));
    EXPECT_EQ(element_depth(deep, 10), 11u);
}

}  // namespace
