#pragma once

#include <cstdint>
#include <optional>
#include <qel_browser/script_call.h>
#include <string>
#include <type_traits>

namespace qel::glb {
class icommon_data_mgr;
}

namespace qel::talkpane {

// The four web tabs of a tribe conversation.
enum class web_tab { shared_space, photo, todo, vote };

// The enterprise URL key of a tab ("pc_shared_space_url", "pc_album_url", ...).
const wchar_t* web_tab_url_key(web_tab tab);

// The page of a tab: a preset as given; else the configured URL with "clanId" = group id
// appended (shared space, even to an empty URL) or "#ID"/"#GID" replaced by the group id
// (the others, only when configured). Without the common-data manager the configured URL is
// used as it stands.
std::wstring web_tab_url(web_tab tab, const std::wstring& preset, const std::wstring& configured,
                         const std::wstring& group_id, glb::icommon_data_mgr* common);

// The enterprise page a meeting or app menu item opens.
struct menu_page {
    const wchar_t* url_key;
    int32_t kind;
};
std::optional<menu_page> menu_item_page(const std::wstring& item);

// Page-function calls render their arguments with the browser control's literal rules.
using UiLib::format_script_call_text;
using UiLib::script_arg;

// The unread badge of the chat tab: hidden below 1, "99+" above 99, else the number; its
// width 14, 20 or 28 by the text's length.
struct unread_badge {
    bool visible = false;
    std::wstring text;
    int width = 0;
};
unread_badge make_unread_badge(int total);

// The tip shown in place of the input box of a muted member: managers and the owner, and
// members muted alone, read "input_richedit_forbid_tips"; a member whose record shows the whole
// group muted reads "input_richedit_forbid_alltips".
const wchar_t* talk_forbid_tip_key(std::optional<int> my_role, int forbid_talk, int forbid_type);

}  // namespace qel::talkpane
