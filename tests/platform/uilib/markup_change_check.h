#pragma once

#include <QImage>
#include <functional>
#include <string>
#include <uitest/ui_driver.h>
#include <vector>

#include "skin_window.h"

// A label's markup is laid out once and drawn from what is kept: after each change it shows what
// a label made with the changed state shows, which differs from what it showed before. The window
// made with the changed state is painted before the first label changes, so a kept layout that
// missed the change would show in both.
inline void expect_markup_changes_shown() {
    using namespace UiLib;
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
