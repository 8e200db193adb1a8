#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qel::homeview {

// One name/value row of a notice's "form".
struct form_row {
    std::wstring name;
    std::wstring value;
};

// One styled line of a notice's "rich": its text, whether it is centred, its skin font index.
struct rich_line {
    std::wstring text;
    bool centred = false;
    int font = 10;
};

// The rows of a "form" text (a JSON array of {"name", "value"} strings) and the lines of a "rich"
// text (a JSON array of {"text", "align", "font": {"fontSize", "fontColor", "fontWeight"}});
// elements lacking a member or with one of another type are skipped. Nothing (and a log line
// naming `owner` and the field) for a text that is no JSON array.
std::optional<std::vector<form_row>> parse_form(const std::wstring& text, const wchar_t* owner);
std::optional<std::vector<rich_line>> parse_rich(const std::wstring& text, const wchar_t* owner);

// The skin font of a styled line: size 0 -> 15 (bold 16), 1 -> 13 (14), 2 -> 11 (12), else 10.
int rich_font_index(int font_size, bool bold);

// The attachment badge's count: the number below 100, "99+" from 100, empty (no badge) below 1.
std::wstring attachment_count_text(int count);

}  // namespace qel::homeview
