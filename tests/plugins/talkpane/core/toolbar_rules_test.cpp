/*
 * Checks the plain rules behind the talk pane's menus, unread badge, mute tip, page links and
 * script calls. Each test passes values straight to a rule function and compares its answer, with
 * no window, fixture or state carried between tests, so their order does not matter. Tables of
 * rows hold the inputs next to the expected result, and where several rows share one check the
 * failure message names the row. The rules answer "hidden" while the tables say "visible", so
 * those comparisons negate the rule's answer.
 */
#include <gtest/gtest.h>

#include "talkpane/page_links.h"
#include "talkpane/toolbar_menu_rules.h"

using namespace qel::talkpane;

namespace {

// The four setting items that depend on role and group type. The rules know items by these exact
// strings, so a renamed menu item has to change here and in the rules together.
constexpr const wchar_t* kShow = L"menu_talkpane_toolbar_setting_show_member";
constexpr const wchar_t* kManage = L"menu_talkpane_toolbar_setting_manage_member";
constexpr const wchar_t* kDissolve = L"menu_talkpane_toolbar_setting_dissolve_tribe";
constexpr const wchar_t* kQuit = L"menu_talkpane_toolbar_setting_quit_tribe";

TEST(SettingMenu, ItemsByRoleAndGroupType) {
    struct row {
        int group_type;
        // An empty role means that the member's record has not been read, which is a different
        // case from role 0, the ordinary member: in group type 0 an empty role sees the member
        // list but can neither quit nor add.
        std::optional<int> role;
        bool show, manage, dissolve, quit, add;  // visible?
    } const rows[] = {
        {0, 2, false, true, true, false, true},   // owner
        {0, 1, false, true, false, true, true},   // manager
        {0, 0, true, false, false, true, false},  // member
        {1, 2, false, true, true, false, true},
        {1, 0, true, false, false, true, false},
        {2, 2, false, false, false, false, false},  // whole enterprise: none of them
        {3, 1, false, false, false, false, false},  // department: none
        {3, 0, false, false, false, false, false},
        {0, std::nullopt, true, false, false, false, false},  // record unread
    };
    for (const auto& r : rows) {
        // -9 stands for an empty role in the message; no row has it as a real role, so a failing
        // row can be told apart.
        const std::string where =
            "type " + std::to_string(r.group_type) + " role " + std::to_string(r.role.value_or(-9));
        EXPECT_EQ(!setting_item_hidden(kShow, r.group_type, r.role), r.show) << where;
        EXPECT_EQ(!setting_item_hidden(kManage, r.group_type, r.role), r.manage) << where;
        EXPECT_EQ(!setting_item_hidden(kDissolve, r.group_type, r.role), r.dissolve) << where;
        EXPECT_EQ(!setting_item_hidden(kQuit, r.group_type, r.role), r.quit) << where;
        // The invitation flag is 0 here, so the answer comes from group type and role alone; the
        // calls after the loop set it to 1.
        EXPECT_EQ(add_button_visible(r.group_type, 0, r.role), r.add) << where;
        // An item outside the four stays visible in each row, even for types 2 and 3, where the
        // four are hidden.
        EXPECT_FALSE(setting_item_hidden(L"menu_talkpane_toolbar_video", r.group_type, r.role));
    }
    // The invitation flag lets every member of an ordinary group add, never in the others.
    EXPECT_TRUE(add_button_visible(0, 1, 0));
    // With the flag at 1 an ordinary group needs no known role: type 1 with an unread record still
    // shows the button.
    EXPECT_TRUE(add_button_visible(1, 1, std::nullopt));
    // The group type outranks both the flag and the role: type 2 refuses even role 2 with the flag
    // set.
    EXPECT_FALSE(add_button_visible(2, 1, 2));
}

// Flag 1 settles the click before the role is looked at, so an empty role still gives add. With
// the flag at 0, roles 2 and 1 add and role 0 is denied, while role 5 or an empty role gives
// nothing, neither adding nor refusing. The -1, -1 row shows that a flag other than 1 grants
// nothing.
TEST(AddMemberClick, InvitationFlagThenRole) {
    struct row {
        int flag;
        std::optional<int> role;
        add_member_step step;
    } const rows[] = {
        {1, 0, add_member_step::add},     {1, std::nullopt, add_member_step::add},
        {0, 2, add_member_step::add},     {0, 1, add_member_step::add},
        {0, 0, add_member_step::denied},  {-1, -1, add_member_step::denied},
        {0, 5, add_member_step::nothing}, {0, std::nullopt, add_member_step::nothing},
    };
    for (const auto& r : rows)
        EXPECT_EQ(add_member_click(r.flag, r.role), r.step) << r.flag << " " << r.role.value_or(-9);
}

TEST(MemberMenu, SelfFriendMutedAndManagerOverOrdinary) {
    // The order matters: visible[i] in each row below is the expectation for items[i].
    const wchar_t* items[] = {L"menu_member_open_chat", L"menu_member_at_",    L"menu_add_friend",
                              L"menu_forbid_talk",      L"menu_unforbid_talk", L"menu_member_open_info_card"};
    struct row {
        const char* what;
        // The values are, in order: own row, the viewer's role, the target's role, already a
        // friend, muted. For example {false, 1, 0, true, false} is a manager looking at an unmuted
        // member who is a friend, so "add friend" is hidden and "forbid talk" is shown.
        member_menu_facts facts;
        bool visible[6];
    } const rows[] = {
        {"own row", {true, 2, 2, false, false}, {false, false, false, false, false, true}},
        {"owner over member", {false, 2, 0, false, false}, {true, true, true, true, false, true}},
        {"owner over muted manager", {false, 2, 1, false, true}, {true, true, true, false, true, true}},
        {"manager over member", {false, 1, 0, true, false}, {true, true, false, true, false, true}},
        {"manager over muted member", {false, 1, 0, false, true}, {true, true, true, false, true, true}},
        {"manager over manager", {false, 1, 1, false, false}, {true, true, true, false, false, true}},
        {"manager over owner", {false, 1, 2, false, false}, {true, true, true, false, false, true}},
        {"manager, member without record",
         {false, 1, std::nullopt, false, false},
         {true, true, true, false, false, true}},
        {"member", {false, 0, 0, false, true}, {true, true, true, false, false, true}},
        {"role unknown", {false, std::nullopt, 0, false, false}, {true, true, true, false, false, true}},
    };
    // Forbid and unforbid are never visible together: the muted fact picks one of them, and both
    // stay hidden unless the viewer's role is above the target's and both roles are known.
    for (const auto& r : rows)
        for (size_t i = 0; i < std::size(items); ++i)
            EXPECT_EQ(!member_item_hidden(items[i], r.facts), r.visible[i]) << r.what << ": " << i;
}

TEST(InfoCardMenu, ItemsByRow) {
    // The second argument names the row the menu was opened on. A mobile number offers message and
    // call, and an e-mail row hides those two.
    EXPECT_TRUE(info_card_item_hidden(L"menu_talkpane_send_email", L"btn_mobile"));
    EXPECT_FALSE(info_card_item_hidden(L"menu_talkpane_send_msg", L"btn_mobile"));
    EXPECT_FALSE(info_card_item_hidden(L"menu_talkpane_call", L"btn_mobile"));
    EXPECT_TRUE(info_card_item_hidden(L"menu_talkpane_send_msg", L"btn_fixed_phone"));
    EXPECT_TRUE(info_card_item_hidden(L"menu_talkpane_send_email", L"btn_fixed_phone"));
    EXPECT_TRUE(info_card_item_hidden(L"menu_talkpane_call", L"btn_email"));
    EXPECT_TRUE(info_card_item_hidden(L"menu_talkpane_send_msg", L"btn_email"));
    EXPECT_FALSE(info_card_item_hidden(L"menu_talkpane_copy_info", L"btn_email"));
    // The fax row is not one of the rows that hide the mail item, so the item stays.
    EXPECT_FALSE(info_card_item_hidden(L"menu_talkpane_send_email", L"btn_fax"));
}

// Zero and negative totals give a hidden badge with no text and no width. The width follows the
// number of characters: 14 for one, 20 for two, 28 for three. The cap starts at 100, so 99 is
// still written out and 100 becomes "99+".
TEST(UnreadBadge, HiddenNumberAndCap) {
    struct row {
        int total;
        bool visible;
        const wchar_t* text;
        int width;
    } const rows[] = {{0, false, L"", 0},     {-3, false, L"", 0},   {1, true, L"1", 14},
                      {9, true, L"9", 14},    {10, true, L"10", 20}, {99, true, L"99", 20},
                      {100, true, L"99+", 28}};
    for (const auto& r : rows) {
        const auto badge = make_unread_badge(r.total);
        EXPECT_EQ(badge.visible, r.visible) << r.total;
        EXPECT_EQ(badge.text, r.text) << r.total;
        EXPECT_EQ(badge.width, r.width) << r.total;
    }
}

TEST(TalkForbidTip, ManagersAndSingleMutesReadTheMemberTip) {
    // The second argument is 1 in each call, so the role and the third argument decide. Role 0 or
    // an empty role reads the "alltips" text; a third argument of 1, or role 1 or 2, turns it into
    // the other one.
    EXPECT_STREQ(talk_forbid_tip_key(0, 1, 0), L"input_richedit_forbid_alltips");
    EXPECT_STREQ(talk_forbid_tip_key(std::nullopt, 1, 0), L"input_richedit_forbid_alltips");
    EXPECT_STREQ(talk_forbid_tip_key(0, 1, 1), L"input_richedit_forbid_tips");
    EXPECT_STREQ(talk_forbid_tip_key(1, 1, 0), L"input_richedit_forbid_tips");
    EXPECT_STREQ(talk_forbid_tip_key(2, 1, 0), L"input_richedit_forbid_tips");
}

TEST(MenuPages, ItemTable) {
    struct row {
        const wchar_t* item;
        const wchar_t* key;
        int kind;
    } const rows[] = {{L"menu_talkpane_toolbar_video", L"pc_video_conference_immediate_url", 4},
                      {L"menu_talkpane_open_task", L"pc_task_url", 1},
                      {L"menu_talkpane_work_approval", L"pc_workflow_url", 2}};
    for (const auto& r : rows) {
        const auto page = menu_item_page(r.item);
        // Ends the test here when the item has no page, because the next lines read through the
        // result.
        ASSERT_TRUE(page);
        EXPECT_STREQ(page->url_key, r.key);
        EXPECT_EQ(page->kind, r.kind);
    }
    // Items that open no page give an empty result, which callers have to check before using it.
    EXPECT_FALSE(menu_item_page(L"menu_talkpane_toolbar_tel"));
    EXPECT_FALSE(menu_item_page(L"menu_talkpane_toolbar_setting_more"));
}

TEST(ScriptCall, ArgumentsRenderedByTypeAndEscaped) {
    // A JSON member list whose name holds a quote and a backslash reaches the page with a
    // backslash before each of them and before the JSON's own quotes.
    EXPECT_EQ(format_script_call_text(L"clientCall", std::wstring(LR"([{"id":"1","name":"a\"b"}])"),
                                      std::wstring(L"[]")),
              LR"(clientCall("[{\"id\":\"1\",\"name\":\"a\\\"b\"}]","[]"))");
    struct row {
        // Each row is rendered while the table is built, because the type of the argument selects
        // the form: wchar_t and char become quoted characters, while signed char and unsigned char
        // are written as numbers. The large unsigned values guard the sign: 4000000000 read as a
        // 32-bit int would come out negative.
        std::wstring rendered;
        const wchar_t* expected;
    } const rows[] = {
        // Control characters are written as codes: a line feed kept whole, not a line continuation.
        {script_arg(std::wstring(L"tab\there")), L"\"tab\\u0009here\""},
        {script_arg(std::wstring(L"line\nfeed")), L"\"line\\u000Afeed\""},
        {script_arg(std::wstring(L"cr\r\u2028ls\u2029ps")), L"\"cr\\u000D\\u2028ls\\u2029ps\""},
        {script_arg(std::wstring(L"back\\slash")), L"\"back\\\\slash\""},
        {script_arg(std::string("narrow \"q\"")), L"\"narrow \\\"q\\\"\""},
        {script_arg(L"ptr"), L"\"ptr\""},
        {script_arg(L'x'), L"'x'"},
        {script_arg(L'"'), L"'\\\"'"},
        {script_arg('y'), L"'y'"},
        {script_arg(1.5), L"1.500000"},
        {script_arg(2.25f), L"2.250000"},
        {script_arg(true), L"1"},
        {script_arg(-7), L"-7"},
        {script_arg(static_cast<short>(-3)), L"-3"},
        {script_arg(static_cast<signed char>(-2)), L"-2"},
        {script_arg(static_cast<long long>(-9000000000LL)), L"-9000000000"},
        {script_arg(static_cast<unsigned long long>(18000000000ULL)), L"18000000000"},
        {script_arg(4000000000u), L"4000000000"},
        {script_arg(static_cast<unsigned short>(65535)), L"65535"},
        {script_arg(static_cast<unsigned char>(255)), L"255"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.rendered, r.expected);
    // No arguments still give the parentheses, and several are joined by a comma without a space.
    EXPECT_EQ(format_script_call_text(L"f"), L"f()");
    EXPECT_EQ(format_script_call_text(L"f", 1, std::wstring(L"a")), L"f(1,\"a\")");
}

}  // namespace
