#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qel::glb {
class isearch_info;
}
namespace qel::kx {
class imain;
}

namespace qel::popkit {

// The result groups of a search, in their order in the main panel.
enum search_group : int32_t {
    search_group_depart = 0,
    search_group_person = 1,
    search_group_tribe = 2,
    search_group_chat_record = 3,
    search_group_funtion = 4,
    search_group_count = 5,
};

// A row's kind, kept in its tag.
enum search_item_type : int32_t {
    search_item_person = 100,
    search_item_depart = 101,
    search_item_tribe = 102,
    search_item_my_device = 105,
    search_item_group_header = 109,
    search_item_busi_type = 110,
    search_item_busi_group = 111,
    search_item_chat_person = 112,
    search_item_chat_tribe = 113,
    search_item_chat_my_device = 114,
};

// The kinds of a hit within its group (`chatType`).
inline constexpr int32_t kChatPerson = 0, kChatTribe = 3, kChatMyDevice = 4, kFunBusiType = 6,
                         kFunBusiGroup = 7;
inline constexpr int32_t e_match_type_none = 0;
// Each group list, the member answer and the functions stop at this many hits.
inline constexpr size_t kGroupListFull = 50;

// One hit of a search, owned by its group list.
struct search_result_info {
    int32_t match_type = e_match_type_none;
    std::wstring id;
    int32_t chatType = 0;
    std::wstring name;
    std::wstring face;
    std::wstring full;
    std::wstring key;
    std::wstring extra;
    uint32_t ent_id = 0;
    uint32_t count = 0;
    bool key_in_full = false;
};

using search_result_list = std::vector<std::unique_ptr<search_result_info>>;

// The language key (section "search") of a group's caption.
const wchar_t* search_group_caption_key(search_group group);

// A hit of the local search as a result record.
std::unique_ptr<search_result_info> hit_of(glb::isearch_info& found);

// Best match first (match type descending as a signed number), then the shorter name.
void sort_hits(search_result_list& hits);

// `text` as label markup, its first occurrence of `key` (exact) coloured red; an empty key puts
// the empty colour run in front; a key not in the text leaves it plain. Markup characters of the
// text are escaped, so a text never turns into tags.
std::wstring key_light(const std::wstring& text, const std::wstring& key);

// `text` as label markup that shows it as it is.
std::wstring markup_text(const std::wstring& text);

// The characters of `text` that equal `key` when both are trimmed of blanks and compared upper
// case, in the text's own case; empty when the key does not occur.
std::wstring key_in_text(const std::wstring& text, const std::wstring& key);

// `text` with blanks (U+0020) cut at both ends.
std::wstring trim_spaces(const std::wstring& text);

// The picture of a business icon: its cache file in the account's business-image folder (the
// MD5 of the address, as the message plug-in names it) when that file holds a picture with a
// size, else the data folder's "icon/busi_notice/third_app.png".
std::wstring busi_icon_path(kx::imain* host, const std::wstring& url);

}  // namespace qel::popkit
