/*
 * Checks the wide-character wrappers over TinyXML, which keeps its text as UTF-8. Documents come
 * from files in the scratch folder or from nodes built in memory, are walked through element
 * wrappers, and go out by SaveFile or a printer to be read again. A missing element becomes a
 * wrapper that tests false, and missing text or a missing attribute reads as empty. The last test
 * gives raw bytes to the function that screens outside text.
 */
#include "framework/xml.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "framework/text.h"
#include "test_helpers.h"

namespace {

namespace fs = std::filesystem;

using XmlWrappers = ScratchFolder;

struct Entry {
    std::wstring name;
    std::wstring enable;
};

// The module loader's walk: root, section, then every item.
std::vector<Entry> read_section(tinyxml_document_w& document, const wchar_t* section) {
    // Stays empty when the root or the section is missing, which a caller cannot tell from a
    // section without elem children.
    std::vector<Entry> entries;
    tinyxml_element_w root(document.FirstChildElement());
    if (!root) return entries;
    tinyxml_element_w list = root.FirstChildElement(section);
    if (!list) return entries;
    // Both calls filter by name, so other children, such as a note, are skipped.
    for (auto item = list.FirstChildElement(L"elem"); item; item = item.NextSiblingElement(L"elem"))
        entries.push_back({item.Attribute(L"name"), item.Attribute(L"enable")});
    return entries;
}

TEST_F(XmlWrappers, ReadsAModuleListWithChineseTextAndByteOrderMark) {
    const auto path = folder_ / "modules.xml";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(path, std::ios::binary)
        << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<modules>\n"
           "  <component>\n"
           "    <elem enable=\"1\" can_mgr=\"0\" name=\"bin/log.dll\"/>\n"
           "    <elem enable=\"0\" name=\"bin/\xE6\xB6\x88\xE6\x81\xAF.dll\"/>\n"
           "    <note>\xE6\xB6\x88\xE6\x81\xAF</note>\n"
           "  </component>\n"
           "</modules>\n";
    tinyxml_document_w document;
    // With the encoding unknown, TinyXML takes UTF-8 from the byte order mark.
    ASSERT_TRUE(document.LoadFile(path.wstring().c_str(), TIXML_ENCODING_UNKNOWN));
    ASSERT_FALSE(document.Error());
    const auto entries = read_section(document, L"component");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, L"bin/log.dll");
    EXPECT_EQ(entries[1].name, L"bin/\u6D88\u606F.dll");
    EXPECT_EQ(entries[1].enable, L"0");

    tinyxml_element_w section =
        tinyxml_element_w(document.FirstChildElement()).FirstChildElement(L"component");
    EXPECT_EQ(section.FirstChildElement(L"note").GetText(), L"\u6D88\u606F");
    EXPECT_EQ(section.FirstChildElement(L"elem").GetText(), L"");
    EXPECT_EQ(section.FirstChildElement(L"elem").Attribute(L"absent"), L"");
    EXPECT_EQ(section.Value(), L"component");
    EXPECT_FALSE(section.FirstChildElement(L"plugins"));
    EXPECT_TRUE(read_section(document, L"plugins").empty());

    // Saved again with the mark it was loaded with.
    const auto copy = folder_ / "copy.xml";
    ASSERT_TRUE(document.SaveFile(copy.wstring().c_str()));
    std::ifstream in(copy, std::ios::binary);
    // Starts as three zero bytes, so a file shorter than the mark fails the comparison.
    std::string head(3, '\0');
    in.read(head.data(), 3);
    EXPECT_EQ(head, "\xEF\xBB\xBF");
    EXPECT_FALSE(fs::exists(folder_ / "copy.xml.tmp"));
    tinyxml_document_w reloaded;
    ASSERT_TRUE(reloaded.LoadFile(copy.wstring().c_str()));
    EXPECT_EQ(read_section(reloaded, L"component")[1].name, L"bin/\u6D88\u606F.dll");
}

TEST_F(XmlWrappers, BuildsAndParsesADocumentWithWideText) {
    tinyxml_document_w document;
    tinyxml_element_w root = tinyxml_element_w::create(L"settings");
    // The parent takes ownership of a linked node and deletes it, so the nodes live on the heap
    // and are not freed here.
    document.LinkEndChild(root.get());
    tinyxml_element_w entry = tinyxml_element_w::create(L"\u540D\u79F0");
    entry->LinkEndChild(new tinyxml_text_w(L"\u5F20\u4E09 & co"));
    root->LinkEndChild(entry.get());

    TiXmlPrinter printer;
    document.Accept(&printer);
    // The printer gives UTF-8 with the ampersand escaped; Parse wants wide text and restores the
    // ampersand.
    const std::wstring printed = qel::kx::utility::utf8_to_wide(printer.CStr());

    tinyxml_document_w parsed;
    EXPECT_TRUE(parsed.Parse(printed.c_str()));
    ASSERT_FALSE(parsed.Error());
    tinyxml_element_w read_root(parsed.FirstChildElement());
    EXPECT_EQ(read_root.Value(), L"settings");
    EXPECT_EQ(read_root.FirstChildElement(L"\u540D\u79F0").GetText(), L"\u5F20\u4E09 & co");
}

// An empty or missing text is refused and leaves the node as it was.
TEST_F(XmlWrappers, TextNodesRefuseAnEmptyText) {
    tinyxml_text_w text(L"kept");
    EXPECT_FALSE(text.Parse(L""));
    EXPECT_FALSE(text.Parse(nullptr));
    EXPECT_STREQ(text.Value(), "kept");
    // Reading stops at the next tag, so only the two characters, six UTF-8 bytes, are kept.
    EXPECT_TRUE(text.Parse(L"\u6D88\u606F</a>"));
    EXPECT_STREQ(text.Value(), "\xE6\xB6\x88\xE6\x81\xAF");
    tinyxml_document_w document;
    EXPECT_FALSE(document.Parse(L""));
}

TEST_F(XmlWrappers, MissingOrBrokenFilesFail) {
    tinyxml_document_w document;
    EXPECT_FALSE(document.LoadFile((folder_ / "absent.xml").wstring().c_str()));
    const auto broken = folder_ / "broken.xml";
    // Neither element is closed, so the load fails though the file opens.
    std::ofstream(broken) << "<modules><component>";
    tinyxml_document_w second;
    EXPECT_FALSE(second.LoadFile(broken.wstring().c_str()));
    // SaveFile does not create missing parent folders.
    EXPECT_FALSE(second.SaveFile((folder_ / "no" / "such" / "dir.xml").wstring().c_str()));
}

// Text from outside reaches TinyXML as whole UTF-8 only: its reader takes a lead byte's length on
// trust, so a sequence cut at the text's end (or a stray continuation byte) is refused unparsed,
// while Chinese text parses.
TEST(ParseOutside, OnlyWholeUtf8ReachesTheParser) {
    // The lead byte e4 announces three bytes: the second case holds one of them, the third two. In
    // the last two, 80 is a continuation byte without a lead, and f8 leads no valid UTF-8
    // sequence.
    const struct {
        std::string text;
        bool parsed;
    } cases[] = {
        {"<m>\xe4\xb8\xad\xe6\x96\x87</m>", true},
        {"<m>x</m><a\xe4", false},
        {"<a\xe4\xb8", false},
        {"<m>\x80</m>", false},
        {"<m>\xf8\x80\x80\x80\x80</m>", false},
    };
    for (const auto& c : cases) {
        TiXmlDocument document;
        EXPECT_EQ(qel::xml::parse_outside(document, std::string_view(c.text)), c.parsed) << c.text;
    }
}

}  // namespace
