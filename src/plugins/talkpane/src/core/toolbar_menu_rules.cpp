/*
 * Decides which toolbar, member and info-card menu items are hidden, whether the add button shows,
 * and what a click on it leads to. The functions keep no state and work from the arguments alone.
 * An item name they do not know is never hidden. An empty role means it is not known, and it never
 * counts as a managing one.
 */
#include "talkpane/toolbar_menu_rules.h"

namespace qel::talkpane {

namespace {

bool whole_org_group(int group_type) {
    return group_type == 2 || group_type == 3;
}
bool manages(std::optional<int> role) {
    return role && (*role == 1 || *role == 2);
}

}  // namespace

bool setting_item_hidden(const std::wstring& item, int group_type, std::optional<int> my_role) {
    if (item == L"menu_talkpane_toolbar_setting_show_member")
        return whole_org_group(group_type) || manages(my_role);
    if (item == L"menu_talkpane_toolbar_setting_manage_member")
        return whole_org_group(group_type) || !manages(my_role);
    // Dissolve and quit complement each other in an ordinary group: role 2 sees only dissolve,
    // every other known role only quit. With an unknown role both are hidden.
    if (item == L"menu_talkpane_toolbar_setting_dissolve_tribe")
        return !my_role || whole_org_group(group_type) || *my_role != 2;
    if (item == L"menu_talkpane_toolbar_setting_quit_tribe")
        return !my_role || whole_org_group(group_type) || *my_role == 2;
    return false;
}

bool add_button_visible(int group_type, int invitation_flag, std::optional<int> my_role) {
    if (whole_org_group(group_type)) return false;
    if (invitation_flag == 1) return true;
    return manages(my_role);
}

add_member_step add_member_click(int invitation_flag, std::optional<int> my_role) {
    if (invitation_flag == 1 || manages(my_role)) return add_member_step::add;
    // A known plain role is told no, while an unknown role gets no reaction at all.
    if (my_role && (*my_role == 0 || *my_role == -1)) return add_member_step::denied;
    return add_member_step::nothing;
}

bool member_item_hidden(const std::wstring& item, const member_menu_facts& facts) {
    if (item == L"menu_member_open_chat" || item == L"menu_member_at_") return facts.row_is_me;
    if (item == L"menu_add_friend") return facts.row_is_me || facts.member_is_friend;
    const bool forbid = item == L"menu_forbid_talk";
    if (forbid || item == L"menu_unforbid_talk") {
        if (facts.row_is_me || !facts.my_role || *facts.my_role == 0) return true;
        // Role 1 may mute only members known to have role 0; role 2 skips this test.
        if (*facts.my_role == 1 && (!facts.member_role || *facts.member_role != 0)) return true;
        // Exactly one of the two items remains, depending on the member's present state.
        return forbid ? facts.member_muted : !facts.member_muted;
    }
    return false;
}

bool info_card_item_hidden(const std::wstring& item, const std::wstring& row_name) {
    if (row_name == L"btn_mobile") return item == L"menu_talkpane_send_email";
    if (row_name == L"btn_fixed_phone")
        return item == L"menu_talkpane_send_msg" || item == L"menu_talkpane_send_email";
    if (row_name == L"btn_email") return item == L"menu_talkpane_send_msg" || item == L"menu_talkpane_call";
    return false;
}

}  // namespace qel::talkpane
