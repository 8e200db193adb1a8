// The chat controls' text rules: the tip bar's shortened argument, the watermark's text and the
// extension of a pasted web picture.
#include "talkpane/chat_controls.h"

#include <gtest/gtest.h>

namespace {

using namespace qel::talkpane;

// A measure that accepts texts of at most `limit` characters.
std::function<bool(const std::wstring&)> at_most(size_t limit) {
    return [limit](const std::wstring& text) { return text.size() <= limit; };
}

TEST(TipBar, TheArgumentLosesTheCharactersBeforeItsLastSixUntilTheTextFits) {
    const struct {
        const char* name;
        std::wstring argument;
        size_t limit;
        std::wstring expected;
    } cases[] = {
        {"a fitting text is kept", L"report.pdf", 40, L"report.pdf"},
        {"a long name keeps its last 6 characters behind ...", L"quarterly-report-final.pdf", 24,
         L"quarter...al.pdf"},
        {"an argument shorter than 6 gets ... in front and is not cut", L"a.txt", 8, L"...a.txt"},
        {"a bar too narrow for anything stops when nothing is left to cut", L"quarterly.pdf", 2,
         L"...ly.pdf"},
        {"an empty argument", L"", 3, L"..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shorten_tip_argument(L"in use: %s", c.argument, at_most(c.limit)), c.expected) << c.name;
}

TEST(Watermark, TheNameShrinksFromItsEndAndTheLastFourIdDigitsStay) {
    const struct {
        const char* name;
        std::wstring user_name;
        std::wstring id;
        size_t limit;
        std::wstring expected;
    } cases[] = {
        {"a fitting name is whole", L"张晓明", L"10086", 10, L"张晓明0086"},
        {"a long name loses one character per round", L"abcdefgh", L"10086", 9, L"abcde0086"},
        {"an id of three digits is appended whole", L"张三", L"123", 10, L"张三123"},
        {"nothing fits: only the digits stay", L"abcdef", L"99999", 1, L"9999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(make_watermark_text(c.user_name, c.id, at_most(c.limit)), c.expected) << c.name;
}

TEST(InputBox, AWebPicturesExtensionIsThreeLetters) {
    const struct {
        const wchar_t* url;
        const wchar_t* extension;
    } cases[] = {
        {L"http://host/a/b.PNG", L"png"},
        {L"https://host/photo.JPEG", L"jpe"},
        {L"http://host.example/pic", L"tmp"},
        {L"http://host/a.b/c.gif?x=1", L"gif"},
    };
    for (const auto& c : cases) EXPECT_EQ(CChatEditUI::web_extension(c.url), c.extension) << c.url;
}

}  // namespace
