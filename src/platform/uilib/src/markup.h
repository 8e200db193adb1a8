#pragma once

#include <string>
#include <vector>

#include "uilib/types.h"

// The toolkit's own label markup (never Qt rich text, so no text can make it load anything):
// <a>..</a> or <a content>..</a> a link, <f n>..</f> font index n, <c #AARRGGBB>..</c> a colour;
// the same tags in braces ({a}..{/a}). Entities &lt; &gt; &lb; &rb; &amp; stand for < > { } &.
// Anything else, unknown tags included, is text.
namespace UiLib::detail {

struct MarkupRun {
    std::wstring text;
    int font = -1;    // -1: the control's font
    DWORD color = 0;  // 0: the control's colour
    int link = -1;    // index into Markup::links, -1 outside links
};

struct Markup {
    std::vector<MarkupRun> runs;
    std::vector<std::wstring> links;  // each link's content (its text when the tag names none)
};

Markup parse_markup(const std::wstring& text);
std::wstring escape_markup(const std::wstring& text);

}  // namespace UiLib::detail
