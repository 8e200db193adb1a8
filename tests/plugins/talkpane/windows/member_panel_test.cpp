// The member list of a group conversation over the real global data.
#include <uilib/button.h>
#include <uilib/label.h>
#include <uilib/log.h>
#include <uilib/menu.h>

#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "panel_fixture.h"
#include "panel_test_host.h"
#include "talkpane/event_router.h"
#include "talkpane/group_talk_guard.h"
#include "talkpane/panel_tribe_right.h"

namespace {

using namespace qel::talkpane;
namespace ev = qel::kx::events;
using lines = panel_fakes::lines;

class MemberPanel : public PanelTest {
protected:
    // The panel goes first, while the window it sits in still exists, then the window, and the
    // base fixture's own teardown last.
    void TearDown() override {
        panel_.reset();
        host_window_.reset();
        PanelTest::TearDown();
    }
    // The group must already be added, as the panel fills its list from the global data. To open a
    // second one, reset panel_ and then host_window_ first: the assignment below would otherwise
    // destroy the old window with the old panel still in it. A failed ASSERT here leaves this
    // method only, not the test.
    void open(uint32_t group) {
        host_window_ = std::make_unique<panel_test_host>(3, std::to_wstring(group));
        host_window_->open();
        panel_ = std::make_unique<panel_tribe_right>(std::to_wstring(group));
        ASSERT_NE(host_window_->AddVirtualWindow(UiLib::CDuiString(L"slot_right"), panel_.get()), nullptr);
        host_window_->manager().UpdateLayout();
    }
    // A group of `count` members: the user 1001 (owner, online) and 5001.., the first `online`
    // of them online.
    void add_big_group(uint32_t group, int count, int online) {
        auto* tribe = made<qel::glb::itribe_info>(L"itribe_info");
        ASSERT_NE(tribe, nullptr);
        tribe->tribe_id = group;
        tribe->tribe_type = 0;
        for (int i = 0; i < count; ++i) {
            // Index 0 is the user and index i is 5000 + i, so a group of 1500 ends at 6499.
            const uint32_t id = i == 0 ? 1001 : 5000 + i;
            auto* record = made<qel::glb::itribe_member_info>(L"itribe_member_info");
            record->user_id = id;
            record->member_identity = i == 0 ? 2 : 0;
            record->nick_name->assign((L"m" + std::to_wstring(id)).c_str());
            ASSERT_TRUE(tribe->set_member(id, record));
            // Status 0 counts as online and 4 as offline. The comparison includes index 0, the
            // owner, so the online total is one more than the argument: 600 gives 601, which is
            // the number the header shows.
            data().user_status_mgr->set_status(id, i <= online ? 0 : 4);
        }
        tribe->set_full_flag(1);
        ASSERT_TRUE(data().tribe_mgr->add_tribe(tribe, true));
    }
    std::wstring header() {
        return static_cast<UiLib::CButtonUI*>(host_window_->manager().FindControl(L"btnHeader"))
            ->GetText()
            .GetData();
    }
    listitem_user_group* row(int index) {
        return dynamic_cast<listitem_user_group*>(panel_->list()->GetItemAt(index));
    }
    // Gives -1 for a member without a row, which tests use to show that someone was cut from the
    // list.
    int index_of(uint32_t member) {
        for (int i = 0; i < panel_->list()->GetCount(); ++i)
            if (row(i)->member_id() == member) return i;
        return -1;
    }
    // The member must have a row. The role picture is the background of the row's first child, and
    // the text is empty when no picture is set.
    std::wstring role_image(uint32_t member) {
        auto* item = row(index_of(member));
        return static_cast<UiLib::CLabelUI*>(item->GetItemAt(0))->GetBkImage().GetData();
    }

    // Declared before panel_, so it is also destroyed after it, members being destroyed in reverse
    // order.
    std::unique_ptr<panel_test_host> host_window_;
    std::unique_ptr<panel_tribe_right> panel_;
};

// Covers both sides of the limit of 1000. With 1101 online the rows are filled by online members
// alone and the header shows "1000+". With 601 online the header gives the exact number, and
// offline members fill rows 601 to 999.
TEST_F(MemberPanel, ALargeGroupIsCutAtTheLimitOnlineMembersFirst) {
    add_big_group(300, 1500, 1100);
    open(300);
    const std::wstring label = lang(L"frame_chat", L"group_member");
    ASSERT_EQ(panel_->list()->GetCount(), 1000);
    EXPECT_EQ(header(), label + L"(1000+/1500)");
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(row(i)->shown_online()) << i;

    add_big_group(301, 1500, 600);
    panel_.reset();
    host_window_.reset();
    open(301);
    ASSERT_EQ(panel_->list()->GetCount(), 1000);
    EXPECT_EQ(header(), label + L"(601/1500)");
    EXPECT_EQ(row(0)->member_id(), 1001u) << "the owner first";
    for (int i = 1; i <= 600; ++i) ASSERT_TRUE(row(i)->shown_online()) << "online before offline " << i;
    for (int i = 601; i < 1000; ++i) ASSERT_FALSE(row(i)->shown_online()) << i;
}

TEST_F(MemberPanel, NoLimitListsEveryMember) {
    // Zero switches the limit off: the list holds all 1500, and the header gives 1201 exactly
    // although that is above 1000.
    data().cfg_read_mgr->tribe_member_show_limit = 0;
    add_big_group(300, 1500, 1200);
    open(300);
    EXPECT_EQ(panel_->list()->GetCount(), 1500);
    EXPECT_EQ(header(), lang(L"frame_chat", L"group_member") + L"(1201/1500)");
    // Puts back the limit that the tests of a cut list count on. The checks above do not end the
    // test, so this line is reached even when one fails.
    data().cfg_read_mgr->tribe_member_show_limit = 1000;
}

TEST_F(MemberPanel, APresenceChangeInACutListRestartsTheRebuildTimer) {
    add_big_group(300, 1500, 1100);
    open(300);
    qel::kx::ivec_uint32_impl changed;
    changed.push_back(5001);
    // The event carries ids only, so the new status has to be stored before it is sent.
    data().user_status_mgr->set_status(5001, 4);
    get_event_center().SendEvent(ev::EVT_USER_STATUS_UPDATE, reinterpret_cast<uintptr_t>(&changed), 0,
                                 nullptr);
    EXPECT_TRUE(panel_->rebuild_pending());
    EXPECT_GE(index_of(5001), 0) << "rows stay until the rebuild";
    // Fires the timer by hand, so the test need not wait for it. The result tells whether the
    // timer was set, which is why the second call must give false.
    ASSERT_TRUE(uitest::fire_timer(*panel_->list(), panel_tribe_right::kRebuildTimer));
    EXPECT_FALSE(panel_->rebuild_pending());
    EXPECT_FALSE(uitest::fire_timer(*panel_->list(), panel_tribe_right::kRebuildTimer))
        << "killed when it fired";
    // 1100 members are still online, enough to fill the 1000 rows, so 5001, now offline, no longer
    // gets one.
    EXPECT_EQ(index_of(5001), -1) << "the rebuild keeps online members";
}

// Each entry is id, role and name. 张三 would come before 自己 by pinyin, zhang before zi, so its last
// place shows that presence is compared before the name.
TEST_F(MemberPanel, UncutListOrdersByRolePresenceAndName) {
    add_group({300,
               0,
               0,
               true,
               {{1001, 0, L"自己"},
                {2001, 0, L"张三"},
                {2002, 0, L"alice"},
                {2003, 1, L"zed"},
                {2004, 2, L"owner"},
                {2005, 0, L""}}});
    for (uint32_t id : {1001u, 2001u, 2002u, 2005u, 2003u, 2004u}) data().user_status_mgr->set_status(id, 0);
    data().user_status_mgr->set_status(2001, 4);
    open(300);
    std::vector<uint32_t> order;
    for (int i = 0; i < panel_->list()->GetCount(); ++i) order.push_back(row(i)->member_id());
    // Owner, manager, then the online members (empty name first, Latin before Chinese), then
    // the offline one.
    EXPECT_EQ(order, (std::vector<uint32_t>{2004, 2003, 2005, 2002, 1001, 2001}));
}

// Presence changes reorder the list on the UI thread: the spellings are looked up once per
// member when it enters the list or is renamed, never per comparison.
TEST_F(MemberPanel, EachMembersSpellingIsLookedUpOnce) {
    const uint32_t members = 300;
    add_big_group(300, static_cast<int>(members), 150);
    open(300);
    ASSERT_EQ(static_cast<uint32_t>(panel_->list()->GetCount()), members);
    // The fake host counts requests for the spelling service. A lookup per comparison would go far
    // past 300 when sorting 300 members.
    const int entered = host_.asks_for(L"ilocal_search");
    EXPECT_LE(entered, static_cast<int>(members));

    qel::kx::ivec_uint32_impl changed;
    // 5001 starts online and 5200 offline, as only indexes up to 150 are online; the two trade
    // places. With 300 members the list is not cut, so the new order is there without firing the
    // timer.
    changed.push_back(5001);
    changed.push_back(5200);
    data().user_status_mgr->set_status(5001, 4);
    data().user_status_mgr->set_status(5200, 0);
    get_event_center().SendEvent(ev::EVT_USER_STATUS_UPDATE, reinterpret_cast<uintptr_t>(&changed), 0,
                                 nullptr);
    EXPECT_EQ(host_.asks_for(L"ilocal_search"), entered) << "a presence change looks nothing up";
    EXPECT_GT(index_of(5001), index_of(5200)) << "the offline member moved after the online one";
}

// The same mute list is read by two viewers. As owner, 1001 sees the icon on the manager and the
// ordinary member but not on the own row. As manager, the viewer sees none on the owner 2000,
// although 2000 is in the list.
TEST_F(MemberPanel, MuteIconsByTheViewersRole) {
    add_group({300, 0, 0, true, {{1001, 2}, {2001, 1}, {2002, 0}, {2003, 0}}});
    mute_list(300, {1001, 2001, 2002});
    open(300);
    EXPECT_EQ(role_image(1001).find(L"forbid"), std::wstring::npos) << "the owner's own row";
    EXPECT_NE(role_image(2001).find(L"icon_manager_forbid.png"), std::wstring::npos);
    EXPECT_NE(role_image(2002).find(L"icon_staff_forbid.png"), std::wstring::npos);
    EXPECT_EQ(role_image(2003), L"");

    add_group({301, 0, 0, true, {{1001, 1}, {2000, 2}, {2001, 1}, {2002, 0}}});
    mute_list(301, {2000, 2001, 2002});
    panel_.reset();
    host_window_.reset();
    open(301);
    EXPECT_EQ(role_image(2000).find(L"forbid"), std::wstring::npos) << "not on the owner";
    EXPECT_NE(role_image(2001).find(L"icon_manager_forbid.png"), std::wstring::npos);
    EXPECT_NE(role_image(2002).find(L"icon_staff_forbid.png"), std::wstring::npos);
}

TEST_F(MemberPanel, MuteFromTheMenuReachesTheGroupFacadeUntilTheLimit) {
    add_group({300, 0, 0, true, {{1001, 2}, {2001, 0}, {2002, 0}}});
    mute_list(300, {2002});
    open(300);
    struct recorded : talk_controls {
        void set_input_shown(bool) override {}
        void set_forbid_tip(bool, const std::wstring&) override {}
        void set_send_enabled(bool) override {}
        void set_toolbar_enabled(bool) override {}
        void remove_message(const std::wstring&) override {}
        void show_tip(const std::wstring&, int) override {}
    } controls;
    // The guard is declared after the controls it refers to and so is destroyed before them. The
    // recorded calls are cleared next, leaving just those the menu causes.
    group_talk_guard guard(L"300", controls);
    group_.calls.clear();

    // The menu acts on the selected row, so the selection has to come before the menu is set up or
    // clicked.
    panel_->list()->SelectItem(index_of(2001));
    UiLib::CMenuElementUI forbid;
    forbid.SetName(L"menu_forbid_talk");
    panel_->OnMenuItemInit(&forbid);
    EXPECT_TRUE(forbid.IsVisible());
    panel_->OnMenuItemClick(L"menu_forbid_talk");
    drain();
    EXPECT_EQ(group_.calls, lines{"AddBlacklist 300 [2001] 0"});

    // At the configured maximum of muted members the box shows instead.
    data().cfg_read_mgr->black_list_max = 1;
    std::vector<std::wstring> diagnostics;
    UiLib::SetLogSink([&](const std::wstring& line) { diagnostics.push_back(line); });
    panel_->OnMenuItemClick(L"menu_forbid_talk");
    drain();
    // The sink refers to the local vector and must be removed before that goes out of scope.
    UiLib::SetLogSink(nullptr);
    data().cfg_read_mgr->black_list_max = 200;
    // Still the one call from before: at the limit nothing is sent to the group, and the limit
    // text turns up in the log lines.
    EXPECT_EQ(group_.calls.size(), 1u);
    const std::wstring limit = lang(L"frame_chat", L"msgbox_text_forbid_member_limit");
    EXPECT_TRUE(std::any_of(diagnostics.begin(), diagnostics.end(), [&](const std::wstring& line) {
        return line.find(limit) != std::wstring::npos;
    }));

    panel_->list()->SelectItem(index_of(2002));
    panel_->OnMenuItemClick(L"menu_unforbid_talk");
    drain();
    EXPECT_EQ(group_.calls.back(), "RemoveBlacklist 300 [2002]");
}

}  // namespace
