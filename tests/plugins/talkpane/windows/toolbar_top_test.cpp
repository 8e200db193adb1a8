// The top toolbars hosted in a window over the real global data, with the other modules recorded.
#include <uilib/button.h>
#include <uilib/label.h>
#include <uilib/log.h>
#include <uilib/menu.h>
#include <uilib/message_box.h>

#include "interface/event_ids.h"
#include "panel_fixture.h"
#include "panel_test_host.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/panel_toolbar_top.h"

namespace {

using namespace qel::talkpane;
namespace ev = qel::kx::events;
using lines = panel_fakes::lines;

// Group, people, picker and browser calls made by the top toolbar land in recording fakes, and the
// tests compare the recorded lines. A test stores a group with add_group, opens its toolbar with
// open_tribe and then clicks or calls a menu handler. Actions that need the full member list
// request it and wait; the test marks the list complete with set_complete and plays the service's
// reply with members_answer. Where work is queued, drain has to run before the calls are compared.
class ToolbarTop : public PanelTest {
protected:
    // A tribe toolbar of group `group` attached to a hosting window.
    void open_tribe(uint32_t group) {
        host_window_ = std::make_unique<panel_test_host>(3, std::to_wstring(group));
        host_window_->open();
        toolbar_ = make_toolbar_top(3, std::to_wstring(group));
        ASSERT_NE(host_window_->AddVirtualWindow(UiLib::CDuiString(L"slot_top"), toolbar_.get()), nullptr);
        host_window_->manager().UpdateLayout();
    }
    // Same order as within a test that opens a second group: the toolbar first, then the window
    // holding it, then the base fixture.
    void TearDown() override {
        toolbar_.reset();
        host_window_.reset();
        PanelTest::TearDown();
    }
    // Throws when the toolbar is not the tribe kind, so a wrong class fails the test at once.
    panel_tribe_toolbar_top& tribe() { return dynamic_cast<panel_tribe_toolbar_top&>(*toolbar_); }
    UiLib::CControlUI* control(const wchar_t* name) { return host_window_->manager().FindControl(name); }
    void click(const wchar_t* name) {
        ASSERT_TRUE(uitest::click(*host_window_, host_window_->manager(), name));
    }
    // The reply names just the group and brings no members. What the toolbar sees as the list is
    // whatever the data holds at that moment, so set_complete comes before a successful answer.
    static void members_answer(bool success, uint32_t group) {
        get_event_center().SendEvent(success ? ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS
                                             : ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED,
                                     group, 0, nullptr);
    }

    std::unique_ptr<panel_test_host> host_window_;
    std::shared_ptr<panel_base_toolbar_top> toolbar_;
};

TEST_F(ToolbarTop, AddMembersWaitsForTheMemberListAndMergesClicks) {
    // The values are group id, type, invitation flag, whether the member list is complete, and the
    // members with their roles. Here the list is incomplete, so adding has to fetch it first.
    add_group({300, 0, 0, false, {{1001, 1}, {2001, 0}}});
    // The picker's answer deliberately includes 2001, who is in the group already. Only 3001 may
    // remain in the invitation.
    picker_.chosen = {{L"2001", L"already in"}, {L"3001", L"new"}};
    open_tribe(300);
    ASSERT_TRUE(control(L"btn_add")->IsVisible()) << "a manager may add";

    click(L"btn_add");
    click(L"btn_add");
    drain();
    EXPECT_EQ(group_.calls, lines{"GetGroupMembers 300 0"}) << "the second click is merged into the wait";
    EXPECT_TRUE(picker_.calls.empty());
    EXPECT_TRUE(tribe().add_member_pending());

    // The wait is tied to the group id: an answer for 301 must not open the picker of 300.
    members_answer(true, 301);  // another group's list
    drain();
    EXPECT_TRUE(picker_.calls.empty());

    set_complete(300, true);
    members_answer(true, 300);
    drain();
    EXPECT_EQ(picker_.calls, lines{"choose_users {1001,2001} 31 1 1000 0 1"});
    EXPECT_EQ(people_.calls, lines{"add_tribe_members 300 3001"}) << "members already in are not invited";
    // The toolbar keeps the number of the invitation request it has just made.
    EXPECT_EQ(tribe().add_member_requests(), std::list<uint32_t>{77});
    // A further answer finds nothing waiting, because the first one used up the pending add.
    members_answer(true, 300);
    drain();
    EXPECT_EQ(picker_.calls.size(), 1u) << "one picker for both clicks";
}

TEST_F(ToolbarTop, AFailedMemberListDropsTheWaitingAdd) {
    add_group({300, 1, 0, false, {{1001, 2}}, 55});
    open_tribe(300);
    click(L"btn_add");
    drain();
    members_answer(false, 300);
    drain();
    EXPECT_FALSE(tribe().add_member_pending());
    // A complete list and a late success would open the picker if the add were still waiting. That
    // it stays closed shows the failure dropped the add and did not merely postpone it.
    set_complete(300, true);
    members_answer(true, 300);
    drain();
    EXPECT_TRUE(picker_.calls.empty());
    // With the complete list an internal group's picker gets mode 2 and the group's enterprise.
    click(L"btn_add");
    drain();
    // Compare the ordinary group above: 31 and enterprise 0 there, 2 and 55 here.
    EXPECT_EQ(picker_.calls, lines{"choose_users {1001} 2 1 1000 55 0"});
}

TEST_F(ToolbarTop, AnOrdinaryMemberWithoutTheInvitationFlagIsDenied) {
    std::vector<std::wstring> diagnostics;
    UiLib::SetLogSink([&](const std::wstring& line) { diagnostics.push_back(line); });
    // The two groups differ only in the invitation flag, 0 against 1. Both lists are complete, so
    // no answer has to be awaited.
    add_group({300, 0, 0, true, {{1001, 0}}});
    add_group({301, 0, 1, true, {{1001, 0}}});
    open_tribe(300);
    EXPECT_FALSE(control(L"btn_add")->IsVisible());
    // The button is hidden from this member, so it is shown by force to get the click through to
    // the handler, which must refuse on its own. The layout update after it gives the button a
    // place to be clicked.
    static_cast<UiLib::CButtonUI*>(control(L"btn_add"))->SetVisible(true);
    host_window_->manager().UpdateLayout();
    click(L"btn_add");
    drain();
    // Removed before the ASSERT below, which could leave the test while the sink still refers to
    // diagnostics.
    UiLib::SetLogSink(nullptr);
    const std::wstring denied = lang(L"menu_toolbar_top", L"msgbox_mgr_disable_add");
    ASSERT_FALSE(denied.empty());
    EXPECT_TRUE(std::any_of(diagnostics.begin(), diagnostics.end(), [&](const std::wstring& line) {
        return line.find(denied) != std::wstring::npos;
    }));
    EXPECT_TRUE(picker_.calls.empty());

    // The invitation flag lets the same member add.
    toolbar_.reset();
    host_window_.reset();
    open_tribe(301);
    EXPECT_TRUE(control(L"btn_add")->IsVisible());
    click(L"btn_add");
    drain();
    EXPECT_EQ(picker_.calls.size(), 1u);
}

TEST_F(ToolbarTop, SettingMenuByRoleAndGroupType) {
    // The order matters: visible[i] in each row of the table belongs to items[i].
    const wchar_t* items[] = {
        L"menu_talkpane_toolbar_setting_show_member", L"menu_talkpane_toolbar_setting_manage_member",
        L"menu_talkpane_toolbar_setting_dissolve_tribe", L"menu_talkpane_toolbar_setting_quit_tribe",
        L"menu_talkpane_toolbar_setting_more"};
    // Type and role decide together. In type 0, role 2 manages and dissolves but has no quit item,
    // while role 0 sees the members and may quit. In types 2 and 3 only the last item remains,
    // even for role 2, and nobody in the table can add.
    struct row {
        uint32_t group;
        int32_t type;
        int32_t role;
        bool visible[5];
        bool add;
    } const rows[] = {
        {300, 0, 2, {false, true, true, false, true}, true},
        {301, 1, 1, {false, true, false, true, true}, true},
        {302, 0, 0, {true, false, false, true, true}, false},
        {303, 2, 2, {false, false, false, false, true}, false},
        {304, 3, 0, {false, false, false, false, true}, false},
    };
    for (const auto& r : rows) {
        // The invitation flag is 0 and the list complete in every row, so neither can influence
        // the result.
        add_group({r.group, r.type, 0, true, {{1001, r.role}}});
        open_tribe(r.group);
        EXPECT_EQ(control(L"btn_add")->IsVisible(), r.add) << r.group;
        for (size_t i = 0; i < std::size(items); ++i) {
            UiLib::CMenuElementUI element;
            element.SetName(items[i]);
            // The toolbar is asked about a fresh element each time, so no visibility carries over
            // from the item before.
            tribe().OnMenuItemInit(&element);
            EXPECT_EQ(element.IsVisible(), r.visible[i]) << r.group << " " << i;
        }
        toolbar_.reset();
        host_window_.reset();
    }
}

// The owner's questions before dissolving or leaving a group: while a box is up the conversation
// may be removed (the group dissolved elsewhere); its toolbar then does nothing more.
TEST_F(ToolbarTop, AGroupQuestionAnsweredAfterTheConversationWasRemovedDoesNothing) {
    add_group({300, 0, 0, true, {{1001, 2}, {2001, 0}}});
    open_tribe(300);
    // Every box is answered with its first button, so both rounds agree to the question and differ
    // only in whether the conversation is still there.
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed meanwhile" : "still open");
        group_.calls.clear();
        host_window_->frame_open = true;
        // This work runs while a box is up, which places the removal between the question and its
        // answer.
        UiLib::MessageBoxW::SetUnattendedWork([&] {
            if (removed) host_window_->frame_open = false;
        });
        tribe().OnMenuItemClick(L"menu_talkpane_toolbar_setting_dissolve_tribe");
        // The first box may have cleared the flag. It is set again so that the second command also
        // starts with an open conversation and loses it during its own box.
        host_window_->frame_open = true;
        // The handler is called directly, so quitting is tried although the setting menu hides
        // that item from role 2 in type 0.
        tribe().OnMenuItemClick(L"menu_talkpane_toolbar_setting_quit_tribe");
        drain();
        UiLib::MessageBoxW::SetUnattendedWork(nullptr);
        EXPECT_EQ(group_.calls, removed ? lines{} : (lines{"DissolveGroup 300", "QuitGroup 300"}));
    }
    // The answer is static and would otherwise stay in force for later tests.
    UiLib::MessageBoxW::SetUnattendedAnswer(-1);
}

TEST_F(ToolbarTop, AMeetingCommandWaitsForItsGroupsMemberList) {
    data().web_srv_ini_op->set_string(L"DEFAULT", L"pc_video_conference_immediate_url",
                                      L"https://meet.example/v");
    static char page_control;
    // The address of a static byte serves as a non-null control pointer. It is not a browser
    // object and must not be dereferenced.
    browser_.control = reinterpret_cast<CCefBrowserExUI*>(&page_control);
    // The member's name holds a quote, a backslash and a tab, which all need escaping on the way
    // to the page.
    add_group({302, 1, 0, false, {{2001, 0, L"a\"b\\c\td"}}, 66});
    open_tribe(302);

    tribe().DoMenuClick(L"menu_talkpane_toolbar_video", true);
    EXPECT_EQ(group_.calls, lines{"GetGroupMembers 302 0"});
    // The command waits under its menu name and is run again from there once the list arrives.
    EXPECT_EQ(tribe().pending_menu_commands(), std::vector<std::wstring>{L"menu_talkpane_toolbar_video"});
    members_answer(true, 399);
    EXPECT_TRUE(browser_.calls.empty()) << "another group's list changes nothing";

    set_complete(302, true);
    members_answer(true, 302);
    // There is no drain before this check: the waiting command runs within the event call itself.
    EXPECT_EQ(browser_.calls, lines{"open_url https://meet.example/v 2 4 66"})
        << "the internal group's enterprise";
    EXPECT_TRUE(tribe().pending_menu_commands().empty());
    // The name's quote, backslash and tab reach the page with a backslash before each
    // (the tab stays a tab behind the JSON's own escape), the JSON's quotes too.
    ASSERT_EQ(scripts_.size(), 1u);
    EXPECT_EQ(
        scripts_[0],
        LR"(page: clientCall("[{\"id\":\"2001\",\"name\":\"a\\\"b\\\\c\\td\"}]","[{\"id\":\"1001\",\"name\":\"\"}]"))");
    members_answer(true, 302);
    EXPECT_EQ(browser_.calls.size(), 1u) << "ran once";

    // A failed list drops what waits.
    set_complete(302, false);
    tribe().DoMenuClick(L"menu_talkpane_open_task", true);
    members_answer(false, 302);
    set_complete(302, true);
    members_answer(true, 302);
    EXPECT_EQ(browser_.calls.size(), 1u);
}

TEST_F(ToolbarTop, UnreadBadgeCountsWhileAnotherTabIsOpen) {
    add_group({300, 0, 0, true, {{1001, 0}}});
    open_tribe(300);
    auto* badge = static_cast<UiLib::CLabelUI*>(control(L"opt_chat_count"));
    const std::wstring session = L"300";
    // The session id travels as a pointer and is read during the call; the increment travels as a
    // shared pointer. The defaults describe the open group.
    const auto unread = [&](int increment, int32_t chat_type = 3, const std::wstring& id = L"300") {
        get_event_center().SendEvent(events::EVT_CHAT_UNREAD_CHANGED, static_cast<UiLib::WPARAM>(chat_type),
                                     reinterpret_cast<UiLib::LPARAM>(id.c_str()),
                                     std::make_shared<int32_t>(increment), nullptr);
    };
    unread(1);
    EXPECT_FALSE(badge->IsVisible()) << "the chat tab is open";
    toolbar_->SelectTab(1);
    EXPECT_EQ(host_window_->tabs, std::vector<int>{1});
    // A negative increment counts as one unread message: the total goes from 0 to 1. The earlier
    // message, received with the chat tab open, was not counted.
    unread(-1);
    EXPECT_TRUE(badge->IsVisible());
    EXPECT_EQ(badge->GetText().GetData(), std::wstring(L"1"));
    EXPECT_EQ(badge->GetFixedWidth(), 14);
    // Type and session id must both match; each of these two calls gets one of them wrong.
    unread(5, 0);
    unread(5, 3, L"301");
    EXPECT_EQ(toolbar_->unread_total(), 1) << "other chats do not count";
    // 1 + 99 gives 100, which is above 99, so the text is capped and the badge doubles its width
    // from 14 to 28.
    unread(99);
    EXPECT_EQ(badge->GetText().GetData(), std::wstring(L"99+"));
    EXPECT_EQ(badge->GetFixedWidth(), 28);
    // Going back to the chat tab hides the badge and sets the total to 0.
    toolbar_->SelectTab(0);
    EXPECT_FALSE(badge->IsVisible());
    EXPECT_EQ(toolbar_->unread_total(), 0);
    EXPECT_EQ(host_window_->tabs, (std::vector<int>{1, 0}));
    toolbar_->SelectTab(3);
    EXPECT_EQ(host_window_->tabs, (std::vector<int>{1, 0, 3}));
}

}  // namespace
