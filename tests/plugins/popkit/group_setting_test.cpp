// The group card's settings page over the real global data and the bridge's own facades at the
// loopback service: what each role sees, that opening the page sends nothing and a change sends
// one request, the chat-permission section's heights, the black list's limit and picker, the
// lists by the viewer's role, that only this group's refusals show a box, and that a change
// answered before the opening's older fetches is kept.
#include "group_card_fixture.h"
#include "interface/log_interface.h"
#include "interface/pub/iimgroup.h"
#include "line_log.h"
#include "peers/loopback/reply_hold.h"
#include "popkit/group_forbid_list.h"
#include "popkit/panel_group_setting.h"

namespace {

using namespace group_card_test;
using qel::popkit::CForbidMembersItem;
using qel::popkit::CGroupForbidListUI;

class GroupSettings : public GroupCardTest {
protected:
    void SetUp() override {
        GroupCardTest::SetUp();
        log_ = new line_log;
        log_->add_ref();
        log_interface::instance()->attach(log_);
    }
    void TearDown() override {
        log_interface::instance()->detach();
        log_->release();
        GroupCardTest::TearDown();
    }
    static UiLib::CControlUI* setting(dlg_info_group& card, const wchar_t* name) {
        return in(card, L"layout_setting", name);
    }
    static bool is_selected(dlg_info_group& card, const wchar_t* name) {
        auto* option = dynamic_cast<UiLib::COptionUI*>(setting(card, name));
        return option && option->IsSelected();
    }
    static CGroupForbidListUI* list_of(dlg_info_group& card, const wchar_t* name) {
        return dynamic_cast<CGroupForbidListUI*>(setting(card, name));
    }
    // The cached group, held under the group manager's lock for the handle's lifetime: the
    // bridge's handlers change it under that lock on the SDK's threads.
    class CachedGroup {
    public:
        CachedGroup() : groups_(global_data().tribe_mgr.get()) { groups_->lock(); }
        ~CachedGroup() { groups_->unlock(); }
        CachedGroup(const CachedGroup&) = delete;
        CachedGroup& operator=(const CachedGroup&) = delete;
        qel::glb::itribe_info* operator->() const { return groups_->find_tribe(card_group()); }

    private:
        qel::glb::itribe_mgr* groups_;
    };
    static CachedGroup cached() { return {}; }
    // Clicks a control of the settings page as the mouse does (the option toggles, then clicks).
    static void press(dlg_info_group& card, const wchar_t* name) {
        card.select_page(2);
        UiLib::CPaintManagerUI& manager = card.UiLib::WindowImplBase::GetPaintManager();
        manager.UpdateLayout();
        UiLib::CControlUI* control = setting(card, name);
        ASSERT_NE(control, nullptr) << name;
        const UiLib::RECT rc = control->GetPos();
        ASSERT_TRUE(uitest::click_at(card, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2})) << name;
        settle();
    }
    static size_t requests_sent() {
        size_t count = 0;
        for (const char* method :
             {"editGroupIdentityVerification", "editGroupAttribute", "openGroupInvitation",
              "closeGroupInvitation", "setupReminder", "cancelReminder", "setForbidTalkGroup",
              "updateJoinGroupNotificationStatus", "updateLeaveGroupNotificationStatus"})
            count += calls(method);
        return count;
    }
    bool log_has(const std::wstring& part) { return log_->count(part) > 0; }
    // The answers to what opening the card asked the service about its group (its card, its chat
    // permissions with the black and white lists), recorded by the bridge's host since `from`.
    // Each was read before any change the case makes: written into the cache after a change's
    // answer, it would put the older setting back.
    static bool opening_answered(size_t from) {
        const bridge_test::RecordingHost& host = bridge_test::SignedIn().bridge.host();
        return uitest::pump_until(
            [&] {
                bool card = false, permissions = false;
                const auto events = host.events();
                for (size_t i = from; i < events.size(); ++i) {
                    if (events[i].wparam != static_cast<intptr_t>(card_group())) continue;
                    card = card || events[i].id == ev::EVT_GROUP_INFO_CHANGED;
                    permissions = permissions || events[i].id == ev::EVT_GET_GROUP_CONVERSATION_PERMISSION_RESULT;
                }
                return card && permissions;
            },
            30000);
    }

    line_log* log_ = nullptr;
};

TEST_F(GroupSettings, EachRoleSeesItsControls) {
    const struct {
        int32_t type, role;
        std::vector<std::wstring> shown;  // of the sections below, in this order
        std::wstring exit;
    } cases[] = {
        {0, 0, {L"btn_exit_group", L"opt_message_setting"}, L"退出该群"},
        {0,
         1,
         {L"btn_exit_group", L"opt_message_setting", L"layout_identify_verify", L"layout_public_attribute",
          L"layout_invitation", L"layout_group_notify", L"layout_chat_permission"},
         L"退出该群"},
        {0,
         2,
         {L"btn_exit_group", L"opt_message_setting", L"layout_identify_verify", L"layout_public_attribute",
          L"layout_invitation", L"layout_group_notify", L"layout_chat_permission"},
         L"解散该群"},
        {2, 0, {L"opt_message_setting"}, L""},
    };
    const wchar_t* sections[] = {
        L"btn_exit_group",    L"opt_message_setting", L"layout_identify_verify", L"layout_public_attribute",
        L"layout_invitation", L"layout_group_notify", L"layout_chat_permission", L"layout_other"};
    for (const auto& c : cases) {
        make_group(c.type, {{10002, c.role == 2 ? 0 : 2}, {kMe, c.role}});
        ASSERT_TRUE(cards_.show_group_card(std::to_wstring(card_group()).c_str(), 0));
        auto* made = dynamic_cast<dlg_info_group*>(
            UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"dlg_info_group")));
        ASSERT_NE(made, nullptr);
        // Before the card's first refresh a manager has no public attribute.
        if (c.role == 1) {
            EXPECT_FALSE(setting(*made, L"layout_public_attribute")->IsVisible());
        }
        dlg_info_group* card = open_card();
        ASSERT_EQ(card, made);
        std::vector<std::wstring> shown;
        for (const wchar_t* name : sections)
            if (setting(*card, name)->IsVisible() && std::wstring(name) != L"layout_other")
                shown.push_back(name);
        EXPECT_EQ(shown, c.shown) << c.type << "/" << c.role;
        EXPECT_EQ(setting(*card, L"layout_other")->IsVisible(), c.type < 2);
        if (!c.exit.empty()) {
            EXPECT_EQ(setting(*card, L"btn_exit_group")->GetText(), c.exit.c_str());
        }
        UiLib::SendMessage(card->GetHWND(), UiLib::WM_CLOSE);
        settle();
        global_data().tribe_mgr->remove_tribe(card_group());
    }
}

TEST_F(GroupSettings, ExitLeavesAndTheOwnersCommandDissolves) {
    for (int32_t role : {0, 2}) {
        make_group(0, {{10002, role == 2 ? 0 : 2}, {kMe, role}});
        dlg_info_group* card = open_card();
        ASSERT_NE(card, nullptr);
        plugins().clear();
        card->UiLib::WindowImplBase::GetPaintManager().SendNotify(setting(*card, L"btn_exit_group"),
                                                                  L"click");
        settle();
        EXPECT_EQ(plugins().people.calls,
                  std::vector<std::wstring>{(role == 2 ? L"dissolve_tribe " : L"exit_tribe ") +
                                            std::to_wstring(card_group())});
        UiLib::SendMessage(card->GetHWND(), UiLib::WM_CLOSE);
        settle();
        global_data().tribe_mgr->remove_tribe(card_group());
    }
}

// The owner chose 通知所有成员 for leavers: an ordinary member, whose cache knew nothing of it,
// reads the setting when the page opens, and the leave box says everybody will be told.
TEST_F(GroupSettings, AMembersLeaveBoxSaysWhatTheOwnerChose) {
    make_group(0, {{10002, 2}, {kMe, 0}});
    group_calls()->add_notice_setting(static_cast<int32_t>(card_group()),
                                      {static_cast<int32_t>(card_group()), 2, 1});
    cached()->leave_notify_state = 0;
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(uitest::pump_until([] { return cached()->leave_notify_state == 1; }))
        << "the member's page asked for the group's notice settings";
    card->UiLib::WindowImplBase::GetPaintManager().SendNotify(setting(*card, L"btn_exit_group"), L"click");
    settle();
    EXPECT_TRUE(logged(card_text(L"msgbox_exit_group_notify_all")));
    UiLib::SendMessage(card->GetHWND(), UiLib::WM_CLOSE);
    settle();
}

TEST_F(GroupSettings, OpeningSendsNothingAndEachChangeSendsOneRequest) {
    make_group(0, {{kMe, 2}, {10003, 0}}, true, 0, 1, [](group_rpc::GroupInfo& card) {
        card.__set_identityVerification(shared_rpc::GroupIdentityVerification::GROUP_IDENTITY_VERIFICATION_NEED);
        card.__set_attribute(shared_rpc::GroupAttribute::GROUP_ATTRIBUTE_SECRET);
        card.__set_reminder(shared_rpc::Reminder::REMINDER_YES);
    });
    {
        const CachedGroup group;
        group->identity_verification = 1;
        group->tribe_attribute = 1;
        group->open_invitation = 1;
        group->tribe_reminder = 0;
        group->join_notify_state = 1;
        group->leave_notify_state = 1;
    }
    const size_t before_opening = bridge_test::SignedIn().bridge.host().events().size();
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    auto selected = [&](const wchar_t* name) { return is_selected(*card, name); };
    EXPECT_TRUE(selected(L"rdo_auth_authenticate"));
    EXPECT_TRUE(selected(L"rdo_attribute_public_off"));
    EXPECT_TRUE(selected(L"opt_invitation"));
    EXPECT_TRUE(selected(L"opt_message_setting"));
    EXPECT_TRUE(selected(L"opt_join_group_notify"));
    card->card_events().SendEvent(qel::popkit::card_group_refresh, 0, 0);
    settle();
    // Also the sentinel of the check that opening changed nothing: the card asks for them once
    // its pages were made with their selections.
    ASSERT_TRUE(opening_answered(before_opening));
    EXPECT_EQ(requests_sent(), 0u) << "the page's own selections";

    press(*card, L"rdo_auth_deny_all");
    ASSERT_TRUE(uitest::pump_until([] { return calls("editGroupIdentityVerification") == 1; }));
    press(*card, L"opt_join_group_notify");
    ASSERT_TRUE(uitest::pump_until([] { return calls("updateJoinGroupNotificationStatus") == 1; }));
    press(*card, L"opt_join_group_notify");
    ASSERT_TRUE(uitest::pump_until([] { return calls("updateJoinGroupNotificationStatus") == 2; }));
    settle();
    EXPECT_EQ(requests_sent(), 3u);
    const auto joins = group_calls()->calls_of("updateJoinGroupNotificationStatus");
    EXPECT_NE(joins[0].arguments.find("groupNotifyState=0"), std::string::npos) << joins[0].arguments;
    EXPECT_NE(joins[1].arguments.find("groupNotifyState=1"), std::string::npos) << joins[1].arguments;

    // The service's answer is in the cache: a second card shows it.
    ASSERT_TRUE(uitest::pump_until([] { return cached()->identity_verification == 2; }));
    UiLib::SendMessage(card->GetHWND(), UiLib::WM_CLOSE);
    settle();
    dlg_info_group* second = open_card();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(dynamic_cast<UiLib::COptionUI*>(setting(*second, L"rdo_auth_deny_all"))->IsSelected());
}

// A group whose card leaves the public setting unknown shows the page's default, public; its join
// setting unknown selects none of the three. Neither selection sends anything.
TEST_F(GroupSettings, AnUnknownPublicSettingShowsTheDefault) {
    make_group(0, {{kMe, 2}, {10003, 0}}, true, 0, 1, [](group_rpc::GroupInfo& card) {
        card.__set_identityVerification(shared_rpc::GroupIdentityVerification::GROUP_IDENTITY_VERIFICATION_NULL);
        card.__set_attribute(shared_rpc::GroupAttribute::GROUP_ATTRIBUTE_NULL);
    });
    {
        const CachedGroup group;
        group->identity_verification = -1;
        group->tribe_attribute = -1;
    }
    const size_t before_opening = bridge_test::SignedIn().bridge.host().events().size();
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    auto selected = [&](const wchar_t* name) { return is_selected(*card, name); };
    EXPECT_TRUE(selected(L"rdo_attribute_public_on"));
    EXPECT_FALSE(selected(L"rdo_attribute_public_off"));
    for (const wchar_t* name : {L"rdo_auth_allow_all", L"rdo_auth_authenticate", L"rdo_auth_deny_all"})
        EXPECT_FALSE(selected(name)) << QString::fromWCharArray(name).toStdString();
    ASSERT_TRUE(opening_answered(before_opening));
    EXPECT_EQ(requests_sent(), 0u) << "the page's own selections";
}

TEST_F(GroupSettings, AChangeAnsweredBeforeTheOpeningsFetchesIsKept) {
    make_group(0, {{kMe, 2}, {10003, 0}}, true, 0, 1, [](group_rpc::GroupInfo& card) {
        card.__set_identityVerification(
            shared_rpc::GroupIdentityVerification::GROUP_IDENTITY_VERIFICATION_NEED);
    });
    cached()->identity_verification = 1;
    bridge_test::BridgeFixture& bridge = bridge_test::SignedIn().bridge;
    // An earlier case's card may have left the same fetches on their way, which the opening's
    // would join: these join them too, and once answered none is left.
    auto* groups = bridge.facade<qel::pub::IImGroup>(L"IImGroup");
    ASSERT_NE(groups, nullptr);
    const size_t before_sentinel = bridge.host().events().size();
    groups->GetGroupInfo(card_group(), 0);
    groups->GetGroupConversationPermission(card_group());
    ASSERT_TRUE(opening_answered(before_sentinel));
    const size_t cards_read = calls("getGroupInfo"),
                 permissions_read = calls("getGroupConversationPermission");

    // The opening's fetches are read at the service and their answers held.
    loopback::RpcService& service = bridge.rpc();
    // A failed check leaves no held answers to the cases after it.
    struct ReleasedAtEnd {
        loopback::RpcService& rpc;
        ~ReleasedAtEnd() { rpc.set_reply_delay(std::chrono::milliseconds(0)); }
    } released_at_end{service};
    service.set_reply_delay(loopback::kHeldReplies);
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] {
        return calls("getGroupInfo") == cards_read + 1 &&
               calls("getGroupConversationPermission") == permissions_read + 1;
    }));
    // A short delay of its own lets the change answer while they stay held.
    service.set_reply_delay(std::chrono::milliseconds(1));
    press(*card, L"rdo_auth_deny_all");
    ASSERT_TRUE(uitest::pump_until([] { return cached()->identity_verification == 2; }));

    const size_t before_release = bridge.host().events().size();
    service.set_reply_delay(std::chrono::milliseconds(0));
    ASSERT_TRUE(opening_answered(before_release));
    settle();
    EXPECT_EQ(cached()->identity_verification, 2);
    UiLib::SendMessage(card->GetHWND(), UiLib::WM_CLOSE);
    settle();
    dlg_info_group* second = open_card();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(dynamic_cast<UiLib::COptionUI*>(setting(*second, L"rdo_auth_deny_all"))->IsSelected());
}

TEST_F(GroupSettings, TheChatPermissionSectionGrowsWithItsLists) {
    const struct {
        bool muted;
        std::vector<uint32_t> black, white;
        int height;
    } cases[] = {
        {true, {}, {}, 141}, {true, {10005}, {10006}, 505}, {false, {10005}, {}, 299}, {false, {}, {}, 117}};
    for (const auto& c : cases) {
        make_group(0, {{kMe, 2}, {10005, 0}, {10006, 0}});
        cached()->all_forbid_talk = c.muted ? 1 : 0;
        set_lists(c.black, c.white);
        dlg_info_group* card = open_card();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(setting(*card, L"layout_chat_permission")->GetFixedHeight(), c.height)
            << c.muted << c.black.size();
        EXPECT_EQ(list_of(*card, L"list_black_list")->GetCount(), static_cast<int>(c.black.size()));
        UiLib::SendMessage(card->GetHWND(), UiLib::WM_CLOSE);
        settle();
        global_data().tribe_mgr->remove_tribe(card_group());
    }
}

TEST_F(GroupSettings, AManagerSeesOtherManagersDisabledAndCannotCountThem) {
    make_group(0, {{10002, 2}, {kMe, 1}, {10003, 1}, {10005, 0}});
    set_lists({10003, 10005});
    const size_t before_opening = bridge_test::SignedIn().bridge.host().events().size();
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(opening_answered(before_opening));
    CGroupForbidListUI* black = list_of(*card, L"list_black_list");
    ASSERT_EQ(black->GetCount(), 2);
    auto* manager_row = dynamic_cast<CForbidMembersItem*>(black->GetItemAt(0));
    auto* member_row = dynamic_cast<CForbidMembersItem*>(black->GetItemAt(1));
    EXPECT_FALSE(manager_row->is_check_enabled());
    EXPECT_TRUE(member_row->is_check_enabled());
    manager_row->set_checked(true);
    member_row->set_checked(true);
    EXPECT_EQ(black->count_checked(), 1);
    EXPECT_TRUE(setting(*card, L"btn_cancel_forbid")->IsEnabled());
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    card->UiLib::WindowImplBase::GetPaintManager().SendNotify(setting(*card, L"btn_cancel_forbid"), L"click");
    ASSERT_TRUE(uitest::pump_until([] { return calls("removeBlacklist") == 1; }));
    EXPECT_EQ(group_calls()->calls_of("removeBlacklist").front().arguments,
              "groupNumber=" + std::to_string(card_group()) + ",reqUserNumberList=10005");

    // The service's answer takes 10005 off the cached list; the redraw below must not meet it.
    ASSERT_TRUE(uitest::pump_until([] {
        const CachedGroup group;
        const auto& list = group->black_list;
        return std::find(list.begin(), list.end(), 10005u) == list.end();
    }));
    // Card event 5 for another user redraws the lists for a manager viewer.
    cached()->black_list.assign({10005});
    card->card_events().SendEvent(qel::popkit::card_role_changed, 10003, 0);
    EXPECT_EQ(black->GetCount(), 1);
}

TEST_F(GroupSettings, TheBlackListsLimitAndPicker) {
    make_group(0, {{kMe, 2}, {10002, 0}, {10003, 0}});
    set_lists({10003});
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    auto* page = dynamic_cast<qel::popkit::panel_group_setting*>(card->page_in(L"layout_setting"));
    ASSERT_NE(page, nullptr);

    // A picker confirmed with only the listed user: nothing is sent.
    std::vector<std::wstring> chosen_before;
    UiLib::Dispatcher::Post([&] {
        auto* shown = popkit_test::open_window<qel::popkit::dlg_choose_wrapper>(L"dlg_choose_wrapper");
        ASSERT_NE(shown, nullptr);
        popkit_test::close_when_left net(shown->GetHWND());
        UiLib::CPaintManagerUI& manager = shown->UiLib::WindowImplBase::GetPaintManager();
        manager.UpdateLayout();
        auto* chosen = dynamic_cast<UiLib::CListUI*>(manager.FindControl(L"choose_list_user"));
        if (auto* picker = dynamic_cast<qel::popkit::ChooseUserDlgBase*>(chosen->GetRowSource()))
            for (const auto& entry : picker->chosen_entries()) chosen_before.push_back(entry->key());
        uitest::click(*shown, manager, L"btn_ok");
    });
    page->DoAddBlackList();
    settle();
    EXPECT_EQ(chosen_before, std::vector<std::wstring>{L"10003"}) << "the listed user, fixed";
    EXPECT_TRUE(log_has(L"panel_group_setting::DoAddBlackList: list empty"));
    EXPECT_EQ(calls("addBlacklist"), 0u);

    // A full list: the limit box, no picker.
    const int32_t maximum = global_data().cfg_read_mgr->black_list_max;
    global_data().cfg_read_mgr->black_list_max = 1;
    page->DoAddBlackList();
    global_data().cfg_read_mgr->black_list_max = maximum;
    EXPECT_TRUE(logged(card_text(L"msgbox_text_forbid_list_limit")));
    EXPECT_TRUE(UiLib::FindWindows(L"dlg_choose_wrapper").empty());
}

TEST_F(GroupSettings, OnlyThisGroupsRefusalShowsTheNoPermissionBox) {
    make_group(0, {{kMe, 2}, {10005, 0}});
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    const std::wstring box = card_text(L"msgbox_text_forbid_err_no_permission");
    qel::popkit::module_event_center().SendEvent(ev::EVT_ADD_GROUP_BLACKLIST_FAILED, card_group() + 1, 1526);
    settle();
    EXPECT_FALSE(logged(box)) << "another group's refusal";
    qel::popkit::module_event_center().SendEvent(ev::EVT_ADD_GROUP_WHITELIST_FAILED, card_group(), 1500);
    settle();
    EXPECT_FALSE(logged(box)) << "another code";
    qel::popkit::module_event_center().SendEvent(ev::EVT_REMOVE_GROUP_BLACKLIST_FAILED, card_group(), 1527);
    settle();
    EXPECT_TRUE(logged(box));
}

}  // namespace
