/*
 * Checks that markup in labels and texts turns into links and colours, that escaped or malformed
 * markup keeps its text, and that a changed label is drawn anew. The tests here build a small skin
 * window, find the control by name and set its text, then ask for link contents or look at the
 * grabbed image. Clicks go through the window, and what they caused is read from the notifications
 * it recorded.
 */
#include <QImage>
#include <string>
#include <uitest/ui_driver.h>

#include "markup_change_check.h"
#include "skin_window.h"

using namespace UiLib;

using MarkupTest = UiTest;

TEST_F(MarkupTest, LinksReportTheirIndexAndContentAndEscapedTextStaysText) {
    SkinWindow window(
        L"<Window size=\"400,40\"><HorizontalLayout bkcolor=\"#FFFFFFFF\">"
        L"<Text name=\"tip\" showhtml=\"true\" textcolor=\"#FF000000\"/></HorizontalLayout></Window>");
    window.open();
    window.ShowWindow();
    auto* tip = window.find<CTextUI>(L"tip");
    ASSERT_NE(tip, nullptr);
    // Two links, the first with its own content, then plain text; the second link is the
    // trailing stretch, coloured red.
    tip->SetText(L"<a 1001><f 0>WWWWWWWW</f></a> and {a}{c #FFFF0000}XXXXXXXX{/c}{/a}");
    ASSERT_NE(tip->GetLinkContent(0), nullptr);
    EXPECT_EQ(*tip->GetLinkContent(0), L"1001");
    EXPECT_EQ(*tip->GetLinkContent(1), L"XXXXXXXX") << "a link without content stands for its text";
    EXPECT_EQ(tip->GetLinkContent(2), nullptr);
    EXPECT_EQ(tip->GetLinkContent(-1), nullptr);

    const QImage image = uitest::grab(window);
    // Only strong red counts: a glyph edge half blended with the white ground, about
    // (255,128,128), fails the green and blue limits, and black text fails the red one.
    int red = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    }
    EXPECT_GT(red, 10) << "the colour tag is painted";

    // The point lies on the W glyphs of the first link. The notification carries the link's index
    // in wParam, so 0 stands for that first link.
    uitest::click_at(window, POINT{6, 8});
    ASSERT_EQ(window.count(L"link", L"tip"), 1);
    EXPECT_EQ(window.last(L"link")->wParam, 0u);
    uitest::click_at(window, POINT{390, 8});
    EXPECT_EQ(window.count(L"link", L"tip"), 1) << "past the text no link";

    // A name from outside, escaped, shows as it is and makes no link.
    const std::wstring name = L"<a evil>{c #FFFF0000}Bob & co{/c}</a>";
    tip->SetText((L"<a 7>" + EscapeMarkup(name.c_str()).str() + L"</a>").c_str());
    ASSERT_NE(tip->GetLinkContent(0), nullptr);
    EXPECT_EQ(*tip->GetLinkContent(0), L"7");
    EXPECT_EQ(tip->GetLinkContent(1), nullptr);
    EXPECT_EQ(EscapeMarkup(L"a<b>{c}&"), L"a&lt;b&gt;&lb;c&rb;&amp;");
    // This link has no content of its own, so its text is returned, which shows the escaping
    // undone: the escaped form goes in and x > y comes back.
    tip->SetText((L"<a>" + EscapeMarkup(L"x > y").str() + L"</a>").c_str());
    EXPECT_EQ(*tip->GetLinkContent(0), L"x > y");

    // Without markup on, tags are text and there are no links.
    tip->SetShowHtml(false);
    tip->SetText(L"<a 1>x</a>");
    EXPECT_EQ(tip->GetLinkContent(0), nullptr);
}

TEST_F(MarkupTest, BrokenMarkupIsShownAsTextNeverLost) {
    SkinWindow window(L"<Window size=\"200,40\"><Label name=\"l\" showhtml=\"true\"/></Window>");
    window.open();
    auto* label = window.find<CLabelUI>(L"l");
    const wchar_t* cases[] = {L"<a",         L"</a>", L"<a 1>open", L"<x>y</x>",
                              L"{f 3}{/c}z", L"<<>>", L"&lt",       L"</>"};
    for (const wchar_t* text : cases) {
        label->SetText(text);
        uitest::grab(window);  // paints without crashing
        // GetText gives back the string as it was set, tags included, so it must match even where
        // the markup is malformed.
        EXPECT_EQ(label->GetText(), text);
    }
    label->SetText(L"<a 1>open");
    ASSERT_NE(label->GetLinkContent(0), nullptr) << "an unclosed link runs to the end";
    EXPECT_EQ(*label->GetLinkContent(0), L"1");
}

TEST_F(MarkupTest, AMarkupLabelShowsEachChangeOfWhatItsLayoutDependsOn) {
    expect_markup_changes_shown();
}
