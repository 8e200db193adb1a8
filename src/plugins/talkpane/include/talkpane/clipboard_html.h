#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace UiLib {
class CRichEditUI;
struct CHARRANGE;
}  // namespace UiLib

// The input box's clipboard content: what a copied selection becomes (plain text, an HTML
// fragment keeping pictures, emoticons and mentions, the picture files), the "HTML Format" block
// around a fragment, and the items read back from such a block. Pure functions except the
// writers, which expect an open, emptied clipboard.
namespace qel::talkpane {

struct copied_selection {
    std::u16string text;              // every character that is not an object
    std::wstring fragment;            // HTML of text, objects and line breaks
    std::vector<std::wstring> files;  // picture and emoticon files in order
    bool has_object = false;
};

// An emoticon's display text by id.
using face_text_fn = std::function<std::wstring(int)>;

copied_selection copy_selection(UiLib::CRichEditUI* edit, const UiLib::CHARRANGE& range,
                                const face_text_fn& face_text);

// The "HTML Format" block of a fragment: header with nine-digit offsets, StartFragment at
// "<DIV>", EndFragment at "<!--EndFragment -->".
std::string html_clipboard_block(const std::wstring& fragment);

enum class html_item_kind { text = 0, picture = 1, mention = 2 };

struct html_item {
    std::wstring value;  // text, picture source, or mention user id
    html_item_kind kind = html_item_kind::text;
    int face_id = -1;
    std::wstring nickname;
    bool operator==(const html_item&) const = default;
};

// The items of a block's fragment in document order; none when the block has no fragment or
// the fragment holds neither a picture nor a link (plain HTML stays the control's to paste).
std::optional<std::vector<html_item>> read_html_items(const std::string& block);

// `&`, `<`, `>` (and in attributes `"`) as entities, so outside text never becomes markup.
std::wstring escape_html(const std::wstring& text, bool attribute);

// A picture source as a local path: "file://" (any case) taken off; other sources as they are.
std::wstring picture_source_path(const std::wstring& source);

bool write_html_clipboard(const std::wstring& fragment);
bool write_text_clipboard(const std::u16string& text);
bool write_file_list_clipboard(const std::vector<std::wstring>& paths);
bool write_bitmap_clipboard(const std::wstring& path);

}  // namespace qel::talkpane
