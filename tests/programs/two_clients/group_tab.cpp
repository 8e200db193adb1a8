/*
 * Goes from the contacts tab to the group list to the group's row, returning false at the first
 * place not found; the EXPECTs also fail the running test, with the client's output since that
 * step.
 */
#include "group_tab.h"

namespace two_clients {

bool open_group_chat(client& who, const std::string& name) {
    who.raise_main();
    const size_t before_tab = who.mark();
    EXPECT_TRUE(who.click("ferlo_main", "peoplepane"));
    const std::optional<place> contacts = who.place_of("ferlo_main", "tab_peoplepane");
    EXPECT_TRUE(contacts);
    if (!contacts) return false;
    // The 群组 option of the contacts tab (other tabs have a second option of that name too).
    std::optional<place> groups;
    // Position tells the namesakes apart: with the contacts' top at 200, an option at 160 within
    // their width counts, one at 150 does not; the last match wins.
    for (const place& tab : who.places_of("ferlo_main", "linkman_opt2"))
        if (tab.left >= contacts->left && tab.right <= contacts->right && tab.top >= contacts->top - 40)
            groups = tab;
    EXPECT_TRUE(groups) << who.copy().output().substr(before_tab);
    if (!groups) return false;
    // Marked before the click, so a row placed earlier is not taken for this one.
    const size_t before_rows = who.mark();
    EXPECT_TRUE(who.click_at(groups->centre_x(), groups->centre_y()));
    const std::optional<place> row = who.place_since(before_rows, "ferlo_main", name);
    EXPECT_TRUE(row) << who.copy().output().substr(before_rows);
    if (!row) return false;
    const size_t before = who.mark();
    EXPECT_TRUE(who.double_click_at(row->centre_x(), row->centre_y()));
    const bool opened = who.place_since(before, kChatWindow, "richEditInput").has_value();
    EXPECT_TRUE(opened) << who.copy().output().substr(before);
    return opened;
}

}  // namespace two_clients
