/*
 * Maps tabs and menu items of the chat pane to the configuration keys of their pages, completes a
 * tab's address with the group id, and works out the unread badge and the key of the mute hint.
 * The functions keep no state and depend on their arguments alone.
 */
#include "talkpane/page_links.h"

#include "interface/ipemo_op.h"
#include "interface/istr.h"

namespace qel::talkpane {

namespace {

// Consumes the reference in text, so the caller must not use the pointer afterwards. The fallback
// stands in for a null pointer only; an object without characters gives an empty string.
std::wstring take_text(kx::istr* text, const std::wstring& fallback) {
    if (!text) return fallback;
    std::wstring value = text->c_str() ? text->c_str() : L"";
    text->release();
    return value;
}

}  // namespace

const wchar_t* web_tab_url_key(web_tab tab) {
    switch (tab) {
        case web_tab::shared_space:
            return L"pc_shared_space_url";
        case web_tab::photo:
            return L"pc_album_url";
        case web_tab::todo:
            return L"pc_homework_url";
        case web_tab::vote:
            return L"pc_vote_url";
    }
    return L"";
}

// A preset address wins unchanged. Without the common manager the configured address is returned
// with its placeholders unfilled.
std::wstring web_tab_url(web_tab tab, const std::wstring& preset, const std::wstring& configured,
                         const std::wstring& group_id, glb::icommon_data_mgr* common) {
    if (!preset.empty()) return preset;
    if (!common) return configured;
    kx::istr* out = nullptr;
    if (tab == web_tab::shared_space) {
        common->format_url(configured.c_str(), L"clanId", group_id.c_str(), &out);
        return take_text(out, configured);
    }
    if (configured.empty()) return configured;
    common->replace_url_ids(configured.c_str(), group_id.c_str(), &out);
    return take_text(out, configured);
}

std::optional<menu_page> menu_item_page(const std::wstring& item) {
    if (item == L"menu_talkpane_toolbar_video") return menu_page{L"pc_video_conference_immediate_url", 4};
    if (item == L"menu_talkpane_open_task") return menu_page{L"pc_task_url", 1};
    if (item == L"menu_talkpane_work_approval") return menu_page{L"pc_workflow_url", 2};
    return std::nullopt;
}

// The width follows the number of characters: 7 gives 14, 42 gives 20, and 100 becomes "99+" with
// 28. A total below 1 gives a default badge.
unread_badge make_unread_badge(int total) {
    if (total < 1) return {};
    unread_badge badge;
    badge.visible = true;
    badge.text = total > 99 ? L"99+" : std::to_wstring(total);
    badge.width = badge.text.size() == 1 ? 14 : badge.text.size() == 2 ? 20 : 28;
    return badge;
}

const wchar_t* talk_forbid_tip_key(std::optional<int> my_role, int forbid_talk, int forbid_type) {
    // An unknown role counts as not managing, so such a user can get the all-members hint.
    const bool manages = my_role && (*my_role == 1 || *my_role == 2);
    if (!manages && forbid_talk == 1 && forbid_type == 0) return L"input_richedit_forbid_alltips";
    return L"input_richedit_forbid_tips";
}

}  // namespace qel::talkpane
