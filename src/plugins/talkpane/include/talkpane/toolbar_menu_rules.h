#pragma once

#include <optional>
#include <string>

namespace qel::talkpane {

// Which items of the menus of a tribe conversation are hidden, by the user's standing in the
// group. Roles: 0 member, 1 manager, 2 owner; an empty role means the member record could not
// be read. Group types: 0 and 1 ordinary, 2 a whole enterprise, 3 a department.

// The settings menu of the tribe toolbar ("talkpane\menu_toolbar_setting.xml").
bool setting_item_hidden(const std::wstring& item, int group_type, std::optional<int> my_role);

// The add-members button: never for enterprise and department groups, always when members may
// invite, else for managers and the owner.
bool add_button_visible(int group_type, int invitation_flag, std::optional<int> my_role);

// What a click on the add-members button leads to.
enum class add_member_step { nothing, add, denied };
add_member_step add_member_click(int invitation_flag, std::optional<int> my_role);

// The row menu of the member list ("talkpane\menu_member_list.xml").
struct member_menu_facts {
    bool row_is_me = false;
    std::optional<int> my_role;      // empty when unknown
    std::optional<int> member_role;  // empty when the member has no record
    bool member_is_friend = false;
    bool member_muted = false;
};
bool member_item_hidden(const std::wstring& item, const member_menu_facts& facts);

// The row menu of the one-to-one side panel ("talkpane\menu_info_card.xml"), by the row that
// opened it.
bool info_card_item_hidden(const std::wstring& item, const std::wstring& row_name);

}  // namespace qel::talkpane
