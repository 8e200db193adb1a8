// The in-memory INI document: the reader's state rules, the refused writes and the round trip.
#include "statebank/ini_document.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using statebank::ini_document;

ini_document parsed(const std::wstring& text) {
    ini_document document;
    EXPECT_TRUE(document.parse(text.c_str(), text.size()));
    return document;
}

std::wstring value_of(const ini_document& document, const wchar_t* section, const wchar_t* key) {
    int32_t found = 0;
    const std::wstring value = document.get_string(section, key, L"<none>", &found);
    return found ? value : L"<none>";
}

TEST(IniDocument, ReadsLinesByTheReadersRules) {
    const struct {
        const wchar_t* text;
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
    } cases[] = {
        {L"[s]\r\nk=v", L"s", L"k", L"v"},             // no final line break
        {L"[s]\r\nk=1\r\nk=2\r\n", L"s", L"k", L"1"},  // the first value stays
        {L"[s]\nk = v\n", L"s", L"k ", L" v"},         // nothing trimmed
        {L"k=v\r\n[s]\r\n", L"", L"k", L"v"},          // before any header: the empty section
        {L"[s]\na=b=c\n", L"s", L"a", L"b=c"},         // the first "=" ends the key
        {L"[s]extra=1\n", L"s", L"extra", L"1"},       // text after "]" starts a key
        {L"[s]\n;c=1\n", L"s", L";c", L"1"},           // no comments
        {L"[s]\n=k=v\n", L"s", L"k", L"v"},            // "=" at line start is ignored
        {L"[s]\nk=[x]\n", L"s", L"k", L"[x]"},         // a value may hold brackets
        // A line without "=" or "]" is not glued to the next one.
        {L"[s]\nlost\nk=v\n", L"s", L"lostk", L"<none>"},
        {L"[s]\nlost\nk=v\n", L"s", L"k", L"v"},
        {L"[broken\n[t]\nk=v\n", L"t", L"k", L"v"},
        {L"[broken\n[t]\nk=v\n", L"broken[t", L"k", L"<none>"},
        {L"[broken\nk=v\n", L"", L"k", L"v"},
    };
    for (const auto& c : cases) EXPECT_EQ(value_of(parsed(c.text), c.section, c.key), c.value) << c.text;
    // The length counts past a NUL, and the reader still stops there.
    const std::wstring with_nul(L"[s]\nk=v\0x=y\n", 13);
    EXPECT_EQ(value_of(parsed(with_nul), L"s", L"x"), L"<none>");
    EXPECT_EQ(value_of(parsed(with_nul), L"s", L"k"), L"v");
}

TEST(IniDocument, SectionsAreExactAndRepeatedHeadersContinue) {
    const ini_document document = parsed(L"[A]\nk=1\n[a]\nk=2\n[A]\nj=3\n");
    EXPECT_EQ(value_of(document, L"A", L"k"), L"1");
    EXPECT_EQ(value_of(document, L"a", L"k"), L"2");
    EXPECT_EQ(value_of(document, L"A", L"j"), L"3");
    EXPECT_EQ(document.to_text(), L"[]\r\n[A]\r\nj=3\r\nk=1\r\n[a]\r\nk=2\r\n");
}

TEST(IniDocument, RefusedParseKeepsTheContent) {
    ini_document document = parsed(L"[s]\nk=v\n");
    EXPECT_FALSE(document.parse(nullptr, 5));
    EXPECT_FALSE(document.parse(L"[t]\n", 0));
    EXPECT_EQ(value_of(document, L"s", L"k"), L"v");
}

TEST(IniDocument, IntegersAndDefaults) {
    ini_document document;
    EXPECT_TRUE(document.set_int(L"s", L"neg", -5));
    EXPECT_EQ(value_of(document, L"s", L"neg"), L"-5");
    ASSERT_TRUE(document.set_string(L"s", L"mixed", L"12ab"));
    ASSERT_TRUE(document.set_string(L"s", L"letters", L"ab"));
    const struct {
        const wchar_t* key;
        int32_t value;
        int32_t found;
    } cases[] = {{L"neg", -5, 1}, {L"mixed", 12, 1}, {L"letters", 0, 1}, {L"missing", 77, 0}};
    for (const auto& c : cases) {
        int32_t found = -1;
        EXPECT_EQ(document.get_int(L"s", c.key, 77, &found), c.value) << c.key;
        EXPECT_EQ(found, c.found) << c.key;
    }
    int32_t found = -1;
    EXPECT_EQ(document.get_string(L"none", L"k", L"dflt", &found), L"dflt");
    EXPECT_EQ(found, 0);
}

TEST(IniDocument, RefusesWhatTheTextFormCannotHold) {
    using namespace std::string_literals;
    const struct {
        std::wstring section;
        std::wstring key;
        std::wstring value;
    } refused[] = {
        {L"s", L"k", L"line\r\nbreak"},
        {L"s", L"k", L"cr\r"},
        {L"s", L"k\n", L"v"},
        {L"s\n", L"k", L"v"},
        {L"s", L"", L"v"},
        {L"s", L"a=b", L"v"},
        {L"s", L"[k", L"v"},
        {L"s]", L"k", L"v"},
        // A load stops at a NUL: everything written behind it would be lost.
        {L"s", L"k", L"before\0after"s},
        {L"s", L"k\0"s, L"v"},
        {L"s\0"s, L"k", L"v"},
    };
    ini_document document = parsed(L"[s]\nk=old\n");
    const std::wstring before = document.to_text();
    for (const auto& r : refused) EXPECT_FALSE(document.set_string(r.section, r.key, r.value)) << r.key;
    EXPECT_EQ(document.to_text(), before);
    // What stays writable reads back after the round trip.
    EXPECT_TRUE(document.set_string(L"s", L"k]", L"=[v]="));
    EXPECT_TRUE(document.set_string(L"[s", L";k", L""));
    EXPECT_EQ(parsed(document.to_text()), document);
}

TEST(IniDocument, WrittenTextParsesToTheSameDocument) {
    const std::wstring web_srv =
        L"[client_data_config]\r\n"
        L"timeout=20\r\n"
        L"lgs_addr=lgs.example.test:8443\r\n"
        L"web_service=https://ws.example.test/web/\r\n"
        L"[DEFAULT]\r\n"
        L"help_url=https://help.example.test/?uid=#UID&token=#TOKEN\r\n"
        L"feedback=意见反馈 \r\n"
        L"[FERLO_TELVORANE]\r\n"
        L"update_url=https://update.example.test/check?sid=#SID\r\n"
        L"orphan line\r\n"
        L"[10086]\r\n"
        L"portal = https://ent.example.test/?a=b=c\r\n";
    const ini_document document = parsed(web_srv);
    EXPECT_EQ(value_of(document, L"10086", L"portal "), L" https://ent.example.test/?a=b=c");
    EXPECT_EQ(value_of(document, L"DEFAULT", L"feedback"), L"意见反馈 ");
    EXPECT_EQ(parsed(document.to_text()), document);
}

}  // namespace
