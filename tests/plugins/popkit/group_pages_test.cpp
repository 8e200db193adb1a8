// The group card's information, edit and members pages over the real global data and the bridge's
// own facades at the loopback service, whose group service holds the same groups as the cache:
// the read-only page by type and role, the convert command once the member list comes, the
// manager strip, the edit page's saves and its leave question, the member list's order, its
// commands by the viewer's role, the manager limit, the mute at the service and the chat opening.
#include "group_card_fixture.h"

namespace {

using namespace group_card_test;

// Adds nothing to the fixture; it gives these cases a suite name of their own.
class GroupPages : public GroupCardTest {};

TEST_F(GroupPages, TheReadOnlyPageFollowsTheGroupTypeAndTheViewersRole) {
    // Roles are 2 for the owner, 1 for a manager and 0 for an ordinary member. Only the owner of a
    // type 0 group is offered the conversion, and types 2 and 3 swap the edit button and the
    // synopsis row for the button to the enterprise.
    const struct {
        int32_t type, role;
        uint32_t ent;
        const wchar_t* tag;
        UiLib::DWORD colour;  // 0: not checked
        bool edit, sign_row, go_to_enterprise, convert;
        std::wstring tip;
    } cases[] = {
        {0, 2, 0, L"普通", 0, true, true, false, true, L""},
        {0, 1, 0, L"普通", 0, true, true, false, false, L""},
        {0, 0, 0, L"普通", 0, true, true, false, false, L""},
        {1, 1, popkit_test::kOwnEnt, L"内部", 0xFF45ABFF, true, true, false, false, L"（示例贸易有限公司）"},
        {1, 0, 4242, L"内部", 0xFF45ABFF, true, true, false, false, L""},  // an uncached enterprise
        {2, 0, popkit_test::kOwnEnt, L"全员", 0xFFFFAA48, false, false, true, false, L""},
        {3, 0, popkit_test::kOwnEnt, L"部门", 0xFFFFAA48, false, false, true, false, L""},
    };
    for (const auto& c : cases) {
        // Keeps one owner in each group: user 10002 owns it unless the viewer does, and is then an
        // ordinary member.
        const int32_t owner_role = c.role == 2 ? 0 : 2;
        make_group(c.type, {{10002, owner_role}, {kMe, c.role}}, true, c.ent);
        dlg_info_group* card = open_card();
        ASSERT_NE(card, nullptr);
        // Names the failing table row as type/role, for example "1/0".
        const std::string at = std::to_string(c.type) + "/" + std::to_string(c.role);
        auto* tag = dynamic_cast<UiLib::CLabelUI*>(info(*card, L"lab_group_type"));
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->GetText(), c.tag) << at;
        if (c.colour) {
            EXPECT_EQ(tag->GetTextColor(), c.colour) << at;
            EXPECT_EQ(tag->GetBorderColor(), c.colour) << at;
        }
        EXPECT_EQ(info(*card, L"btn_edit_info")->IsVisible(), c.edit) << at;
        EXPECT_EQ(info(*card, L"layout_group_sign")->IsVisible(), c.sign_row) << at;
        EXPECT_EQ(info(*card, L"btn_goto_enter")->IsVisible(), c.go_to_enterprise) << at;
        EXPECT_EQ(info(*card, L"btn_convert_group")->IsVisible(), c.convert) << at;
        // The tip's visibility depends on the type alone. For the uncached enterprise 4242 it is
        // visible with an empty text.
        EXPECT_EQ(info(*card, L"lab_group_tip")->IsVisible(), c.type == 1) << at;
        EXPECT_EQ(info(*card, L"lab_group_tip")->GetText(), c.tip.c_str()) << at;
        EXPECT_EQ(info(*card, L"group_id")->GetText(), std::to_wstring(card_group()).c_str());
        EXPECT_EQ(info(*card, L"group_sign")->GetText(), L"我们的群");
        // The card has to be gone before the next round: make_group() reuses the number of a card
        // that is still open. The group is removed here too, while card_group() still gives this
        // round's number.
        UiLib::SendMessage(card->GetHWND(), UiLib::WM_CLOSE);
        settle();
        global_data().tribe_mgr->remove_tribe(card_group());
    }
}

TEST_F(GroupPages, TheOwnerSeesTheConvertCommandOnceTheMemberListArrives) {
    // The last argument caches the member list as incomplete, so the page cannot yet rely on the
    // roles in it.
    make_group(0, {{kMe, 2}, {10003, 0}}, false);
    // Looked at before anything is pumped: the service's member list comes to the card as posted
    // work, so it cannot have shown yet however fast the service answers.
    ASSERT_TRUE(cards_.show_group_card(std::to_wstring(card_group()).c_str(), 0));
    dlg_info_group* card = shown_card();
    ASSERT_NE(card, nullptr);
    // The viewer is cached as owner already, yet neither the command nor the strip may show from
    // an incomplete list.
    EXPECT_FALSE(info(*card, L"btn_convert_group")->IsVisible());
    EXPECT_EQ(dynamic_cast<UiLib::CContainerUI*>(info(*card, L"layout_manager"))->GetCount(), 0);
    ASSERT_TRUE(uitest::pump_until([] { return calls("getGroupMembers") > 0; }))
        << "the page asks the service";
    // Either sign will do: the group counted as loaded, or its full flag set.
    ASSERT_TRUE(uitest::pump_until([] {
        return global_data().tribe_mgr->is_tribe_loaded(card_group()) ||
               global_data().tribe_mgr->find_tribe(card_group())->get_full_flag();
    }));
    // Sets the flag whichever condition ended the wait, so that the event sent next finds a
    // complete list.
    global_data().tribe_mgr->find_tribe(card_group())->set_full_flag(1);
    members_arrived();
    EXPECT_TRUE(info(*card, L"btn_convert_group")->IsVisible());
    // One item: the owner's, with no separator because the group has no managers.
    EXPECT_EQ(dynamic_cast<UiLib::CContainerUI*>(info(*card, L"layout_manager"))->GetCount(), 1)
        << "the owner";
}

TEST_F(GroupPages, TheManagerStripShowsTheOwnerThenASeparatorOnlyWithManagers) {
    // The second group lists a manager before the owner, so the strip has to move the owner to the
    // front. The managers follow the separator in the order given, 10003 and then 10004.
    const struct {
        std::vector<member> members;
        std::vector<std::wstring> strip;  // user data, "|" for the separator
    } cases[] = {
        {{{10002, 2}, {kMe, 0}}, {L"10002"}},
        {{{10003, 1}, {10002, 2}, {10004, 1}, {kMe, 0}}, {L"10002", L"|", L"10003", L"10004"}},
    };
    for (const auto& c : cases) {
        make_group(0, c.members);
        dlg_info_group* card = open_card();
        ASSERT_NE(card, nullptr);
        auto* strip = dynamic_cast<UiLib::CContainerUI*>(info(*card, L"layout_manager"));
        std::vector<std::wstring> shown;
        for (int i = 0; i < strip->GetCount(); ++i) {
            UiLib::CControlUI* item = strip->GetItemAt(i);
            // The separator is told apart by its fixed width of 1; the other items carry their
            // user number as user data.
            shown.push_back(item->GetFixedWidth() == 1 ? L"|" : item->GetUserData().GetData());
        }
        EXPECT_EQ(shown, c.strip);
        // The tooltip is the nickname that the fixture put in the user list for 10002.
        EXPECT_EQ(strip->GetItemAt(0)->GetToolTip(), L"王芳");
        UiLib::SendMessage(card->GetHWND(), UiLib::WM_CLOSE);
        settle();
        global_data().tribe_mgr->remove_tribe(card_group());
    }
}

TEST_F(GroupPages, TheEditPageSendsOnlyWhatChangedAndNeverABlankName) {
    make_group(0, {{kMe, 2}, {10003, 0}});
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    click(*card, info(*card, L"btn_edit_info"));
    // Page 1 is the edit page and page 0 the read-only one.
    ASSERT_EQ(card->shown_info_page(), 1);
    EXPECT_TRUE(edit(*card, L"edit_group_sign")->IsVisible());

    // Spaces alone count as an empty name. The save is refused with a message, and the card still
    // goes back to the read-only page.
    edit(*card, L"edit_group_name")->SetText(L"   ");
    click(*card, edit(*card, L"btn_save"));
    EXPECT_TRUE(logged(card_text(L"msgbox_tribe_name_empty")));
    EXPECT_EQ(card->shown_info_page(), 0);
    EXPECT_EQ(edit(*card, L"edit_group_name")->GetText(), L"测试群") << "the stored name again";

    click(*card, info(*card, L"btn_edit_info"));
    // The card's record is the group cache's shared copy, which other readers hold too.
    qel::kx::iface_holder<qel::glb::itribe_info> shared(card->get_group_info());
    edit(*card, L"edit_group_sign")->SetText(L"新的简介");
    click(*card, edit(*card, L"btn_save"));
    // The request leaves the card asynchronously, so the case pumps until the service has recorded
    // it.
    ASSERT_TRUE(uitest::pump_until([] { return calls("editGroupSynopsis") == 1; }));
    // Position 0 means that the arguments begin with this group's number; the rest of the string
    // is not compared.
    EXPECT_EQ(group_calls()
                  ->calls_of("editGroupSynopsis")
                  .front()
                  .arguments.find("groupNumber=" + std::to_string(card_group())),
              0u);
    // Lets posted work finish first, so that a stray name request has had its chance to show up in
    // the count below.
    settle();
    // Covers both saves: the blank name was refused, and the second save changed only the
    // synopsis.
    EXPECT_EQ(calls("editGroupName"), 0u);
    EXPECT_EQ(info(*card, L"group_sign")->GetText(), L"新的简介");
    EXPECT_STREQ(shared->tribe_synopsis->c_str(), L"我们的群") << "the shared copy is never written";
}

TEST_F(GroupPages, AMemberEditsOnlyTheNameAndTypingSurvivesARefresh) {
    make_group(0, {{10002, 2}, {kMe, 0}});
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    // The synopsis field and its label are both hidden from an ordinary member, which leaves the
    // name as the only thing to edit.
    EXPECT_FALSE(edit(*card, L"edit_group_sign")->IsVisible());
    EXPECT_FALSE(edit(*card, L"lbl_group_sign")->IsVisible());
    click(*card, info(*card, L"btn_edit_info"));
    edit(*card, L"edit_group_name")->SetText(L"正在输入");
    // Hands the page the notification that goes with typing, so it knows of the change before the
    // refresh arrives.
    card->UiLib::WindowImplBase::GetPaintManager().SendNotify(edit(*card, L"edit_group_name"),
                                                              L"textchanged");
    // A refresh that refilled the field would put the stored name back over the typed text.
    qel::popkit::module_event_center().SendEvent(ev::EVT_GROUP_INFO_CHANGED, card_group(), 0);
    settle();
    EXPECT_EQ(edit(*card, L"edit_group_name")->GetText(), L"正在输入");
    EXPECT_TRUE(edit(*card, L"btn_save")->IsEnabled());

    // Closing the card with the change asks; keeping the edit keeps the card.
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    // The first answer keeps the edit, so the card must refuse to close. The answer is set
    // beforehand because the question comes up inside may_close().
    EXPECT_FALSE(card->may_close());
    EXPECT_TRUE(logged(card_text(L"msgbox_cancel_edit_info")));
    // The second answer gives the edit up, and the same call now allows the close.
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    EXPECT_TRUE(card->may_close());
}

TEST_F(GroupPages, MembersComeOwnerManagersMembersAndCommandsFollowTheViewersRole) {
    // Viewer's role -> what each row offers: the remove button, the badge on hover.
    const struct {
        int32_t viewer;
        std::vector<bool> remove;  // owner, manager, member rows
        bool badge_on_hover;
    } cases[] = {
        {2, {false, true, true}, true},
        {1, {false, false, true}, false},
        {0, {false, false, false}, false},
    };
    for (const auto& c : cases) {
        // The roles are mixed on purpose, so the order seen later must come from the page. User
        // 10002 joins as owner only when the viewer is not the owner.
        std::vector<member> members{{10005, 0}, {10003, 1}, {10006, 0}, {10004, 1}, {kMe, c.viewer}};
        if (c.viewer != 2) members.push_back({10002, 2});
        make_group(0, members);
        dlg_info_group* card = open_card();
        ASSERT_NE(card, nullptr);
        panel_group_member* page = members_page(*card);
        ASSERT_NE(page, nullptr);
        members_arrived();
        std::vector<int32_t> roles;
        // Only members in view have row controls, so the comparison also relies on the whole short
        // list fitting the page.
        for (listitem_group_member* row : rows(*page)) roles.push_back(row->GetRole());
        std::vector<int32_t> by_role;
        for (const member& m : members) by_role.push_back(m.role);
        // Reverse iterators sort downwards: for a viewer of role 1 this gives 2, 1, 1, 1, 0, 0.
        // Only roles are compared, so the order of members within one role is left open.
        std::sort(by_role.rbegin(), by_role.rend());
        EXPECT_EQ(roles, by_role) << c.viewer;
        card->UiLib::WindowImplBase::GetPaintManager().UpdateLayout();
        const uint32_t owner = c.viewer == 2 ? kMe : 10002;
        // One row of each kind, in the order of the remove column: owner, manager, member.
        const uint32_t sample[] = {owner, 10003, 10005};
        for (size_t i = 0; i < 3; ++i) {
            listitem_group_member* row = row_of(*page, sample[i]);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->remove_button()->IsVisible(), c.remove[i]) << c.viewer << " row " << i;
        }
        listitem_group_member* plain = row_of(*page, 10005);
        EXPECT_FALSE(plain->role_button()->IsVisible());
        // The event goes straight to the row, so the result does not depend on where the real
        // pointer is.
        UiLib::TEventUI enter{};
        enter.Type = UiLib::UIEVENT_MOUSEENTER;
        plain->DoEvent(enter);
        EXPECT_EQ(plain->role_button()->IsVisible(), c.badge_on_hover) << c.viewer;
        // Owner and managers may add members. An ordinary member may not here, since make_group()
        // leaves open invitation at 0 by default.
        EXPECT_EQ(page->GetRoot()->FindControl(L"btn_add_member")->IsVisible(), c.viewer != 0);
        UiLib::SendMessage(card->GetHWND(), UiLib::WM_CLOSE);
        settle();
        global_data().tribe_mgr->remove_tribe(card_group());
    }
}

TEST_F(GroupPages, TheMenuShowsWhatTheViewerMayDoWithTheRow) {
    // The viewer is a manager here, so the rows cover himself, the owner, an equal and an ordinary
    // member.
    make_group(0, {{10002, 2}, {10003, 1}, {10005, 0}, {kMe, 1}});
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    panel_group_member* page = members_page(*card);
    members_arrived();
    // Selects the user's row, then asks the page about each entry in turn without opening a menu.
    // The names of the visible entries are joined by spaces, in the order listed here.
    const auto shown = [&](uint32_t user) {
        page->list()->SelectItem(page->list()->GetItemIndex(row_of(*page, user)));
        std::wstring entries;
        for (const wchar_t* name : {L"menu_send_msg", L"menu_show_person_info", L"menu_add_friend",
                                    L"menu_forbid_talk", L"menu_unforbid_talk"}) {
            // A fresh element for each entry, so the visibility set for one cannot carry over to
            // the next.
            UiLib::CMenuElementUI element;
            element.SetName(name);
            page->OnMenuItemInit(&element);
            if (element.IsVisible()) entries += std::wstring(entries.empty() ? L"" : L" ") + name;
        }
        return entries;
    };
    EXPECT_EQ(shown(kMe), L"menu_show_person_info") << "the own row";
    EXPECT_EQ(shown(10002), L"menu_send_msg menu_show_person_info") << "a friend, the owner";
    EXPECT_EQ(shown(10003), L"menu_send_msg menu_show_person_info menu_add_friend") << "another manager";
    EXPECT_EQ(shown(10005), L"menu_send_msg menu_show_person_info menu_add_friend menu_forbid_talk");
    // Changes the cached list without sending an event: the entry has to switch from mute to
    // unmute because the list is read when the menu is prepared.
    global_data().tribe_mgr->find_tribe(card_group())->black_list.push_back(10005);
    EXPECT_EQ(shown(10005), L"menu_send_msg menu_show_person_info menu_add_friend menu_unforbid_talk")
        << "muted";
}

TEST_F(GroupPages, AMembersPageThatGoesWhileItsRowMenuIsOpenIsNoLongerTheMenusCallback) {
    make_group(0, {{kMe, 2}, {10005, 0}});
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    panel_group_member* page = members_page(*card);
    members_arrived();
    // Selects the member's row and sends the list's menu notification, which makes the page open
    // its row menu.
    const auto open_menu = [&] {
        page->list()->SelectItem(page->list()->GetItemIndex(row_of(*page, 10005)));
        card->UiLib::WindowImplBase::GetPaintManager().SendNotify(page->list(), L"menu");
        settle();
    };
    open_menu();
    // The second call is deliberate: it must not leave two menu windows behind.
    open_menu();
    const std::vector<UiLib::HWND> menus = UiLib::FindWindows(L"MenuWnd");
    ASSERT_EQ(menus.size(), 1u) << "one row menu per page";
    auto* menu = dynamic_cast<UiLib::CMenuWnd*>(UiLib::CWindowWnd::FromHandle(menus.front()));
    ASSERT_NE(menu, nullptr);
    // Without a callback at this point, the check for a null one after the close would prove
    // nothing.
    ASSERT_NE(menu->GetCallback(), nullptr);
    // Closes the card while the menu is still open, which takes the page away from under it.
    UiLib::SendMessage(card->GetHWND(), UiLib::WM_CLOSE);
    ASSERT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"dlg_info_group").empty(); }, 2000));
    const std::vector<UiLib::HWND> left = UiLib::FindWindows(L"MenuWnd");
    // The menu may have closed with the card or still be on its way out. Both are accepted, as
    // long as a remaining menu no longer holds the callback.
    if (!left.empty()) {
        auto* open = dynamic_cast<UiLib::CMenuWnd*>(UiLib::CWindowWnd::FromHandle(left.front()));
        EXPECT_EQ(open ? open->GetCallback() : nullptr, nullptr) << "the menu would call the freed page";
        // Reached only after the check above has failed. Detaching the callback keeps the menu
        // from calling into the freed page during the pumping below, so the case reports a failure
        // and goes on.
        if (open && open->GetCallback()) {
            open->ClearCallback();
            open->Close();
        }
    }
    EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"MenuWnd").empty(); }, 2000));
}

TEST_F(GroupPages, MutingReachesTheServiceUntilTheBlackListIsFull) {
    make_group(0, {{kMe, 2}, {10005, 0}, {10006, 0}});
    // The card's answers rewrite the black list on the bridge's thread, each as the service saw it
    // when asked: the case clicks only once the card's own request is answered, and counts on the
    // list only once the mute's answer is in.
    line_log& log = bridge_test::SignedIn().bridge.host().log();
    // The group number is part of the searched text, so answers for other groups are not counted.
    const std::wstring group = L", group[" + std::to_wstring(card_group()) + L"]";
    const std::wstring permissions = L"OnGetGroupConversationPermission: success" + group;
    const std::wstring muted = L"OnAddBlacklist: success" + group;
    // Both counts are taken before the card opens. The waits below look for growth, which an
    // earlier line in the log cannot satisfy.
    const int permissionsBefore = log.count(permissions);
    const int mutedBefore = log.count(muted);
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return log.count(permissions) > permissionsBefore; }));
    panel_group_member* page = members_page(*card);
    members_arrived();
    // The menu command acts on the selected row, so the selection has to come first.
    page->list()->SelectItem(page->list()->GetItemIndex(row_of(*page, 10005)));
    page->OnMenuItemClick(L"menu_forbid_talk");
    ASSERT_TRUE(uitest::pump_until([] { return calls("addBlacklist") == 1; }));
    // The whole argument string is compared: the request names this group and the selected member
    // only.
    EXPECT_EQ(group_calls()->calls_of("addBlacklist").front().arguments,
              "groupNumber=" + std::to_string(card_group()) + ",reqUserNumberList=10005,duration=0");
    ASSERT_TRUE(uitest::pump_until([&] { return log.count(muted) > mutedBefore; }));
    // Fatal because the second half depends on it: the list must hold exactly one entry to be full
    // at a maximum of 1.
    ASSERT_EQ(global_data().tribe_mgr->get_tribe_list_a_size(card_group()), 1);

    const int32_t maximum = global_data().cfg_read_mgr->black_list_max;
    // Lowers the limit to the list's present size, so the next mute is one too many without having
    // to fill a long list.
    global_data().cfg_read_mgr->black_list_max = 1;
    page->list()->SelectItem(page->list()->GetItemIndex(row_of(*page, 10006)));
    page->OnMenuItemClick(L"menu_forbid_talk");
    settle();
    // Put back before the checks, as the global data is shared with the cases that follow.
    global_data().cfg_read_mgr->black_list_max = maximum;
    EXPECT_TRUE(logged(card_text(L"msgbox_text_forbid_member_limit")));
    // Still the one call from before: the refused mute never reached the service.
    EXPECT_EQ(calls("addBlacklist"), 1u);
}

TEST_F(GroupPages, TheOwnerMakesManagersUpToTen) {
    std::vector<member> members{{kMe, 2}, {10005, 0}};
    // Nine managers, 20000 to 20008. Making 10005 one as well gives ten, which is still allowed;
    // the owner is not counted.
    for (uint32_t i = 0; i < 9; ++i) members.push_back({20000 + i, 1});
    make_group(0, members);
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    panel_group_member* page = members_page(*card);
    members_arrived();
    click(*card, row_of(*page, 10005)->role_button());
    EXPECT_TRUE(logged(L"设为管理员吗"));
    // The recorder stands in for peoplepane, so this shows the command with its group and user,
    // not a changed role.
    EXPECT_EQ(plugins().people.calls, std::vector<std::wstring>{L"set_tribe_member_subadmin " +
                                                                std::to_wstring(card_group()) + L" 10005"});

    // Forgets the first attempt, so that the message and the empty call list below can only come
    // from the second.
    plugins().clear();
    lines_.clear();
    global_data().tribe_mgr->find_tribe(card_group())->find_member(10005)->member_identity = 0;
    // Remade under the open card, the group keeps its number, and the same page now faces ten
    // managers: the nine from before and 20009. User 10005 is an ordinary member again.
    make_group(0, [&] {
        auto more = members;
        more.push_back({20009, 1});
        return more;
    }());
    // Makes the page take up the remade group before its row is looked up again.
    members_arrived();
    click(*card, row_of(*page, 10005)->role_button());
    EXPECT_TRUE(logged(card_text(L"msgbox_manager_limit")));
    // At the limit the page stops before handing anything to peoplepane.
    EXPECT_TRUE(plugins().people.calls.empty());
}

TEST_F(GroupPages, RowCommandsOpenTheChatTheCardAndRemove) {
    make_group(0, {{kMe, 2}, {10005, 0}});
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    panel_group_member* page = members_page(*card);
    members_arrived();
    listitem_group_member* row = row_of(*page, 10005);
    UiLib::TEventUI twice{};
    twice.Type = UiLib::UIEVENT_DBLCLICK;
    // Sends the double click directly to the row, which opens a chat with its member.
    row->DoEvent(twice);
    EXPECT_EQ(plugins().chats.calls, std::vector<std::wstring>{L"OpenChat 0 10005 0"});
    // Removing a member asks first. The first answer confirms, and it has to be set before the
    // click because the question appears while the click is handled.
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    click(*card, row->remove_button());
    EXPECT_EQ(plugins().people.calls,
              std::vector<std::wstring>{L"delete_tribe_member " + std::to_wstring(card_group()) + L" 10005"});
}

TEST_F(GroupPages, OrdinaryMembersAddOnlyWhereTheGroupInvitesThem) {
    // The viewer's role stays at 0, so the invitation setting alone decides whether the button
    // shows.
    for (int32_t invitation : {0, 1}) {
        make_group(0, {{10002, 2}, {kMe, 0}}, true, 0, invitation);
        dlg_info_group* card = open_card();
        ASSERT_NE(card, nullptr);
        members_arrived();
        EXPECT_EQ(members_page(*card)->GetRoot()->FindControl(L"btn_add_member")->IsVisible(),
                  invitation == 1);
        // Each round ends without a card or group, so the next one gets a new number and its own
        // setting.
        UiLib::SendMessage(card->GetHWND(), UiLib::WM_CLOSE);
        settle();
        global_data().tribe_mgr->remove_tribe(card_group());
    }
}

TEST_F(GroupPages, AddingToAnInternalGroupOffersItsEnterpriseAndSendsOnlyNewMembers) {
    make_group(1, {{kMe, 2}, {10003, 0}}, true, popkit_test::kOwnEnt);
    dlg_info_group* card = open_card();
    ASSERT_NE(card, nullptr);
    panel_group_member* page = members_page(*card);
    members_arrived();
    std::vector<std::wstring> chosen_before;
    // Stays at -1 if the picker never opens, which no real count can be mistaken for.
    int offered = -1;
    // The click posts the add; the picker's work goes after it, into its modal loop.
    card->UiLib::WindowImplBase::GetPaintManager().SendNotify(page->GetRoot()->FindControl(L"btn_add_member"),
                                                              L"click");
    // Captures the locals by reference. They are still alive when it runs, because the case waits
    // for the command further down.
    UiLib::Dispatcher::Post([&] {
        auto* shown = popkit_test::open_window<qel::popkit::dlg_choose_wrapper>(L"dlg_choose_wrapper");
        // A failure here leaves only this function. The wait below then finds no command and ends
        // the case.
        ASSERT_NE(shown, nullptr);
        // Meant for the assertions further down that may return early: a picker left open would
        // keep the case in its modal loop.
        popkit_test::close_when_left net(shown->GetHWND());
        UiLib::CPaintManagerUI& manager = shown->UiLib::WindowImplBase::GetPaintManager();
        manager.UpdateLayout();
        offered = dynamic_cast<UiLib::CComboUI*>(manager.FindControl(L"combo_ent"))->GetCount();
        auto* chosen = dynamic_cast<UiLib::CListUI*>(manager.FindControl(L"choose_list_user"));
        // The list of chosen users takes its rows from the picker itself, so the entries are read
        // there, before anything is ticked.
        if (auto* picker = dynamic_cast<qel::popkit::ChooseUserDlgBase*>(chosen->GetRowSource()))
            for (const auto& entry : picker->chosen_entries()) chosen_before.push_back(entry->key());
        // The department is opened before the search, so that the row of 10002 can be found under
        // it.
        expand_department(manager, L"A");
        const auto rows = rows_of(L"10002", 1, manager.GetRoot());
        ASSERT_FALSE(rows.empty());
        tick(rows.front(), true);
        manager.UpdateLayout();
        // Confirming ends the modal loop, and the page can go on to send the add command.
        uitest::click(*shown, manager, L"btn_ok");
    });
    ASSERT_TRUE(uitest::pump_until([] { return !plugins().people.calls.empty(); }));
    EXPECT_EQ(offered, 1) << "only the group's enterprise";
    std::vector<std::wstring> members{std::to_wstring(kMe), L"10003"};
    // Both lists are sorted because the order in which the picker holds the members does not
    // matter here.
    std::sort(members.begin(), members.end());
    std::sort(chosen_before.begin(), chosen_before.end());
    EXPECT_EQ(chosen_before, members) << "the members, fixed";
    // The picker returns with three users chosen, but the two who were members already are left
    // out of the command.
    EXPECT_EQ(plugins().people.calls,
              std::vector<std::wstring>{L"add_tribe_members " + std::to_wstring(card_group()) + L" 10002"});
    EXPECT_EQ(page->invitations(), std::vector<uint32_t>{77});
}

}  // namespace
