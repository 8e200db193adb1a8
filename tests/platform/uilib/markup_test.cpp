#include <QImage>
#include <functional>
#include <string>
#include <vector>
#include <uitest/ui_driver.h>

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
    int red = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    }
    EXPECT_GT(red, 10) << "the colour tag is painted";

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
        EXPECT_EQ(label->GetText(), text);
    }
    label->SetText(L"<a 1>open");
    ASSERT_NE(label->GetLinkContent(0), nullptr) << "an unclosed link runs to the end";
    EXPECT_EQ(*label->GetLinkContent(0), L"1");
}

// A label's markup is laid out once and drawn from what is kept: after each change it shows what
// a label made with the changed state shows, which differs from what it showed before. The window
// made with the changed state is painted before the first label changes, so a kept layout that
// missed the change would show in both.
TEST_F(MarkupTest, AMarkupLabelShowsEachChangeOfWhatItsLayoutDependsOn) {
    struct change_case {
        const char* what;
        std::wstring before;  // the label's attributes
        std::wstring after;
        std::function<void(SkinWindow&, CLabelUI&)> change;
        int tag_font_after = 15;  // the size of the window's font 1 after the change
    };
    const std::wstring text =
        L"width=\"260\" textcolor=\"#FF000000\" text=\"&lt;f 1&gt;张&lt;/f&gt;三 &lt;a&gt;link&lt;/a&gt; more\"";
    const std::wstring narrow =
        L"width=\"150\" textcolor=\"#FF000000\" text=\"&lt;f 1&gt;张&lt;/f&gt;三 &lt;a&gt;link&lt;/a&gt; more\"";
    const std::wstring red =
        L"width=\"260\" textcolor=\"#FFFF0000\" text=\"&lt;f 1&gt;张&lt;/f&gt;三 &lt;a&gt;link&lt;/a&gt; more\"";
    const std::vector<change_case> cases = {
        {"text", text, L"width=\"260\" textcolor=\"#FF000000\" text=\"李&lt;a&gt;四&lt;/a&gt;\"",
         [](SkinWindow&, CLabelUI& label) { label.SetText(L"李<a>四</a>"); }},
        {"own font", text, text + L" font=\"2\"", [](SkinWindow&, CLabelUI& label) { label.SetFont(2); }},
        {"width", text + L" align=\"center\"", narrow + L" align=\"center\"",
         [](SkinWindow&, CLabelUI& label) { label.SetFixedWidth(150); }},
        {"colour", text, red, [](SkinWindow&, CLabelUI& label) { label.SetTextColor(0xFFFF0000); }},
        {"enabled", text, text + L" enabled=\"false\"", [](SkinWindow&, CLabelUI& label) { label.SetEnabled(false); }},
        {"a font tag's font", text, text,
         [](SkinWindow& window, CLabelUI& label) {
             window.GetPaintManager().AddFont(1, TFontInfo{L"WenQuanYi Micro Hei", 24, true});
             label.Invalidate();
         },
         24},
    };
    auto skin = [](const std::wstring& attributes, int tag_font) {
        return L"<Window size=\"300,40\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"15\" default=\"true\"/>"
               L"<Font id=\"1\" name=\"WenQuanYi Micro Hei\" size=\"" + std::to_wstring(tag_font) +
               L"\" bold=\"true\"/><Font id=\"2\" name=\"WenQuanYi Micro Hei\" size=\"19\"/>"
               L"<HorizontalLayout bkcolor=\"#FFFFFFFF\"><Label name=\"l\" showhtml=\"true\" " + attributes + L"/><Control/></HorizontalLayout></Window>";
    };
    auto grabbed = [](SkinWindow& window) {
        window.GetPaintManager().UpdateLayout();
        return uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    };
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinWindow changed(skin(c.before, 15));
        changed.open();
        changed.ShowWindow();
        const QImage before = grabbed(changed);
        SkinWindow made(skin(c.after, c.tag_font_after));
        made.open();
        made.ShowWindow();
        const QImage expected = grabbed(made);
        EXPECT_NE(expected, before) << "the change shows";
        c.change(changed, *changed.find<CLabelUI>(L"l"));
        EXPECT_EQ(grabbed(changed), expected);
    }
}
