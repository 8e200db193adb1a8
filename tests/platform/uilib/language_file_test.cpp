/*
 * Checks that CLanguageUI reads language files exactly as tinyxml's element tree does, and that it
 * finds the right folder for an installed program. In the first two tests the expected texts come
 * from parsing the same bytes with tree_texts, so no expected string is written by hand. Each test
 * writes or picks a folder, points CLanguageUI at it, then asks for strings. That setting is
 * shared by the process, so it must be made before the first GetString and again for each case.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <tinyxml.h>
#include <uilib/language.h>
#include <uilib/log.h>
#include <utility>
#include <vector>

#include "test_folders.h"

using namespace UiLib;

namespace {

using tree_texts_table = std::map<std::pair<std::string, std::string>, std::string>;

// The texts of one file as tinyxml's element tree gives them: what every language file read
// before, and what it must still read.
tree_texts_table tree_texts(const std::string& content) {
    TiXmlDocument document;
    document.Parse(content.c_str(), nullptr, TIXML_ENCODING_UTF8);
    tree_texts_table texts;
    const TiXmlElement* root = document.RootElement();
    // A parse error gives an empty table even if some texts were already read, so for a malformed
    // case the first test expects empty strings and not the part before the error.
    if (document.Error() || !root) return texts;
    for (const TiXmlElement* group = root->FirstChildElement("Group"); group;
         group = group->NextSiblingElement("Group")) {
        const char* name = group->Attribute("name");
        for (const TiXmlElement* item = group->FirstChildElement("String"); item;
             item = item->NextSiblingElement("String")) {
            const char* key = item->Attribute("key");
            // GetText looks only at the element's first child: text followed by a nested element
            // or a comment yields just the part before it, and an empty element yields null,
            // stored below as an empty string.
            const char* text = item->GetText();
            // A missing name or key becomes an empty one, and a repeated pair keeps the last text.
            texts[{name ? name : "", key ? key : ""}] = text ? text : "";
        }
    }
    return texts;
}

// Both the names asked for and the expected texts are widened here. Bytes that are not UTF-8
// become U+FFFD, so the reader has to give that character in their place.
std::wstring widened_utf8(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdWString();
}

// Writes the bytes unchanged, without line-end conversion, which the cases with a mark or a stray
// byte need. The folder must exist. The file is closed on return, so it can be read at once. A
// failed open is recorded as a failure, but only this helper returns and the calling test goes on.
void write_language_file(const QString& path, const std::string& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), static_cast<qint64>(content.size()));
}

struct language_file_case {
    const char* what;
    std::string content;
    std::vector<std::pair<std::string, std::string>> asked;  // (group, key)
};

}  // namespace

// Every form a language file may take reads the same texts as tinyxml's element tree gave: the
// product's plain form (white space condensed, references decoded) and the forms only the tree
// reads (character data, nested elements, unknown references, other quotes, marks).
TEST(LanguageFile, EveryFormReadsTheTextsTheElementTreeGives) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    // Asked names are in decoded form: a group written with an ampersand reference is asked for as
    // g&h. In the first case the runs of spaces, line breaks and tabs condense, so the text read
    // is: two words and more.
    const std::vector<language_file_case> cases = {
        {"white space condensed",
         head + "<!-- one -->\n<Language>\n  <Group name=\"g\">\n    <String key=\"a\">  two   words\n and\tmore  "
                "</String>\n    <String key=\"e\"></String><String key=\"b\">  \n </String>\n  </Group>\n</Language>\n",
         {{"g", "a"}, {"g", "e"}, {"g", "b"}}},
        {"references",
         "<Language><Group name=\"g&amp;h\"><String key=\"k&lt;\">x &amp; y &lt;z&gt; &quot;q&quot; &apos;s&apos;"
         "</String><String key=\"n\">a &#32; b&#10;c &#x4E2D;&#20013;</String></Group></Language>",
         {{"g&h", "k<"}, {"g&h", "n"}}},
        {"comments between groups and strings",
         "<Language><!-- a --><Group name=\"g\"><!-- b --><String key=\"a\">登录</String><!-- c --></Group>"
         "<!-- d --></Language><!-- e -->",
         {{"g", "a"}}},
        {"spaces around = and before >",
         "<Language><Group  name = \"g\" ><String\tkey=\"a\" >v</String ></Group\n></Language >",
         {{"g", "a"}}},
        {"character data", "<Language><Group name=\"g\"><String key=\"a\"><![CDATA[ raw  <b> ]]></String></Group></Language>",
         {{"g", "a"}}},
        {"nested element", "<Language><Group name=\"g\"><String key=\"a\">x<b/>y</String></Group></Language>",
         {{"g", "a"}}},
        {"comment in a text", "<Language><Group name=\"g\"><String key=\"a\">x<!--c-->y</String></Group></Language>",
         {{"g", "a"}}},
        {"unknown reference", "<Language><Group name=\"g\"><String key=\"a\">x &foo; y</String></Group></Language>",
         {{"g", "a"}}},
        {"upper-case hexadecimal mark",
         "<Language><Group name=\"g\"><String key=\"a\">&#X41;</String></Group></Language>", {{"g", "a"}}},
        {"empty reference", "<Language><Group name=\"g\"><String key=\"a\">x&#x;y&#;</String></Group></Language>",
         {{"g", "a"}}},
        {"single quotes", "<Language><Group name='g'><String key='a'>v</String></Group></Language>", {{"g", "a"}}},
        {"empty element", "<Language><Group name=\"g\"><String key=\"a\"/><String key=\"b\">v</String></Group></Language>",
         {{"g", "a"}, {"g", "b"}}},
        {"other elements", "<Language><Other/><Group name=\"g\"><Note/><String key=\"a\">v</String></Group></Language>",
         {{"g", "a"}}},
        {"another root name", "<tree_texts_table><Group name=\"g\"><String key=\"a\">v</String></Group></tree_texts_table>", {{"g", "a"}}},
        {"byte order mark", "\xEF\xBB\xBF<Language><Group name=\"g\"><String key=\"a\">\xEF\xBB\xBFv</String></Group>"
                            "</Language>",
         {{"g", "a"}}},
        {"bytes that are not UTF-8", "<Language><Group name=\"g\"><String key=\"a\">x\xFFy</String></Group></Language>",
         {{"g", "a"}}},
        {"comment that does not end", "<Language><Group name=\"g\"><String key=\"a\">v</String></Group><!-- x",
         {{"g", "a"}}},
        {"declarations", "<?xml version=\"1.0\" standalone=\"yes\" ?><?xml other=\"x\"?><Language><Group name=\"g\">"
                         "<String key=\"a\">v</String></Group></Language>",
         {{"g", "a"}}},
        {"comment before the root that does not end",
         "<!-- x <Language><Group name=\"g\"><String key=\"a\">v</String></Group></Language>", {{"g", "a"}}},
        {"missing end tag", "<Language><Group name=\"g\"><String key=\"a\">v</String></Language>", {{"g", "a"}}},
        {"text after the root", "<Language><Group name=\"g\"><String key=\"a\">v</String></Group></Language>tail",
         {{"g", "a"}}},
    };
    // Malformed cases may make the reader log; the empty sink keeps that out of the test's output.
    SetLogSink([](const std::wstring&) {});
    for (size_t i = 0; i < cases.size(); ++i) {
        const language_file_case& c = cases[i];
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        // A numbered folder takes the place of a language's folder such as 2052, so no two cases
        // share a path.
        const QString folder = QString::number(i);
        ASSERT_TRUE(QDir(root.path()).mkpath(folder));
        write_language_file(root.path() + "/" + folder + "/texts.xml", c.content);
        CLanguageUI::SetLanguagePath((root.path() + "/").toStdWString().c_str(), folder.toStdWString().c_str());
        const tree_texts_table expected = tree_texts(c.content);
        for (const auto& [group, key] : c.asked) {
            const auto found = expected.find({group, key});
            // A pair the tree did not give must read as an empty string, which is what all pairs
            // of a malformed file come to.
            EXPECT_EQ(CLanguageUI::GetString(widened_utf8(group).c_str(), widened_utf8(key).c_str()).str(),
                      found == expected.end() ? std::wstring() : widened_utf8(found->second))
                << group << "/" << key;
        }
    }
    SetLogSink(nullptr);
}

// The product's own language files read every text as the element tree gave it, a later file
// winning for a key two files have.
TEST(LanguageFile, TheProductsFilesReadTheTextsTheElementTreeGives) {
    const std::filesystem::path folder = std::filesystem::path(test_folders::source("/resources/language/")) / "2052";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".xml") files.push_back(entry.path());
    }
    // directory_iterator has no fixed order; sorting by name defines which file is the later one
    // when two hold the same key.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    tree_texts_table expected;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const tree_texts_table texts = tree_texts(content);
        // An empty table here would mean a file tinyxml cannot parse or one without strings; its
        // texts would silently drop out of the comparison.
        ASSERT_FALSE(texts.empty()) << file;
        for (const auto& [where, text] : texts) expected[where] = text;
    }
    std::wstring logged;
    // Set before the path so that messages from loading are caught, and left in place while
    // strings are asked for.
    SetLogSink([&](const std::wstring& line) { logged += line + L"\n"; });
    CLanguageUI::SetLanguagePath(QString(test_folders::source("/resources/language/")).toStdWString().c_str(), L"2052");
    for (const auto& [where, text] : expected) {
        EXPECT_EQ(CLanguageUI::GetString(widened_utf8(where.first).c_str(), widened_utf8(where.second).c_str()).str(), widened_utf8(text))
            << where.first << "/" << where.second;
    }
    // The sink refers to the local logged, so it must be removed before the test ends.
    SetLogSink(nullptr);
    EXPECT_EQ(logged.find(L"unreadable"), std::wstring::npos) << logged;
}

// A program of an installation (the updater, the crash uploader) reads the language the
// installation's language_config.ini names from the folder beside its bin/, the default without one.
TEST(LanguageFile, AnInstalledProgramReadsTheLanguageItsInstallationNames) {
    // Both languages are present in both cases, so the ini alone decides. The named case runs
    // first: texts of 1033 left over from it would make the default case fail.
    const struct {
        const char* what;
        std::string config;  // empty: no language_config.ini
        std::wstring ok;
    } cases[] = {
        {"named", "[language]\ndefault=1033\n", L"OK"},
        {"default", "", L"确定"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        for (const char* folder : {"bin", "language/2052", "language/1033"})
            ASSERT_TRUE(QDir(root.path()).mkpath(folder));
        write_language_file(
            root.path() + "/language/2052/uilib.xml",
            "<Language><Group name=\"uilib\"><String key=\"message_box_ok\">确定</String></Group></Language>");
        write_language_file(
            root.path() + "/language/1033/uilib.xml",
            "<Language><Group name=\"uilib\"><String key=\"message_box_ok\">OK</String></Group></Language>");
        if (!c.config.empty()) write_language_file(root.path() + "/language/language_config.ini", c.config);
        // Takes the program's bin folder; the texts were written to language beside it, so the
        // reader has to go one level up.
        CLanguageUI::SetInstalledLanguage((root.path() + "/bin/").toStdWString().c_str());
        EXPECT_EQ(CLanguageUI::GetString(L"uilib", L"message_box_ok").str(), c.ok);
    }
}
