#pragma once

#include <optional>
#include <string>
#include <utility>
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

// The link rows of a bill or single-image card from its "detailLink" text (a JSON array of
// {"desc", "pcLinkUrl"} strings), and the target its content block takes: the first element's,
// when that element became a row. The single-image card also skips rows without a target.
struct link_row {
    std::wstring title;
    std::wstring url;
};
struct link_rows {
    std::vector<link_row> rows;
    std::optional<std::wstring> block_link;
};
std::optional<link_rows> parse_detail_link(const std::wstring& text, bool skip_empty_url,
                                           const wchar_t* owner);

// The children of a multi-image card from its "multiContent" text (a JSON array of {"subject",
// "pcLinkUrl", "imageUrl"} strings), each with the position of its element counted from 1 (the
// number of its picture). An element without a string "subject" is logged and skipped.
struct multi_child {
    std::wstring title;
    std::wstring url;
    std::wstring image_url;
    int position = 0;
};
std::optional<std::vector<multi_child>> parse_multi_content(const std::wstring& text);
// The child whose picture number is `index`, or null.
const multi_child* child_of_picture(const std::vector<multi_child>& children, int index);

// The pictures of a multi-image card's children: (element position from 1, "imageUrl") of every
// element that is an object with a string "imageUrl", in order. Empty for a text that is not
// JSON (logged with its length) or no array.
std::vector<std::pair<int, std::wstring>> multi_content_pictures(const std::wstring& text);

// The skin font of a styled line: size 0 -> 15 (bold 16), 1 -> 13 (14), 2 -> 11 (12), else 10.
int rich_font_index(int font_size, bool bold);

// The attachment badge's count: the number below 100, "99+" from 100, empty (no badge) below 1.
std::wstring attachment_count_text(int count);

}  // namespace qel::homeview
