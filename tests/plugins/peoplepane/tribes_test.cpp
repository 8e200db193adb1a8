// The tribes page over the tribes the bridge fetched from the loopback service's seeded store.
#include <algorithm>
#include <uilib/button.h>
#include <uilib/label.h>
#include <uilib/menu.h>
#include <uilib/tree_view.h>
#include <uitest/ui_driver.h>
#include <winport/clock.h>

#include "interface/event_ids.h"
#include "interface/module_ids.h"
#include "interface/pub/iimgroup.h"
#include "people_fixture.h"
#include "peoplepane/dlg_impl.h"
#include "peoplepane/dlg_tribe.h"

namespace people_test {
namespace {

namespace ev = qel::kx::events;
using qel::peoplepane::dlg_tribe;
using qel::peoplepane::tree_tribe_item;
using ids = std::vector<std::wstring>;

class TribesTree : public PeoplepaneTest {
protected:
    static dlg_tribe& page() { return *plugin().panel()->tribe_page(); }

    // The ids of a group's rows in order.
    static ids children(int group) {
        ids found;
        tree_tribe_item* group_row = page().group_row(group);
        for (int i = 0; group_row && i < group_row->GetCountChild(); ++i) {
            auto* row = dynamic_cast<tree_tribe_item*>(group_row->GetChildNode(i));
            found.push_back(row && row->tag() ? row->tag()->id : L"?");
        }
        return found;
    }

    static void select(tree_tribe_item* row) {
        ASSERT_NE(row, nullptr);
        UiLib::CTreeViewUI* tree = page().tree();
        ASSERT_TRUE(tree->SelectItem(tree->GetItemIndex(row)));
    }

    void TearDown() override {
        show_page(L"linkman_opt1");
        PeoplepaneTest::TearDown();
    }

    static void show_page(const wchar_t* option) {
        auto* chooser = dynamic_cast<UiLib::COptionUI*>(plugin().panel()->GetRoot()->FindControl(option));
        ASSERT_NE(chooser, nullptr);
        chooser->Selected(true);
    }

    // The menu a right click on the drawn `row` of the shown tribes page opens.
    static UiLib::CMenuWnd* open_menu(tree_tribe_item* row) {
        show_page(L"linkman_opt2");
        return row ? right_click(*row) : nullptr;
    }

    // The text the drawn menu shows for its element `name`, or "<hidden>".
    static std::wstring entry_text(UiLib::CMenuWnd& menu, const wchar_t* name) {
        UiLib::CControlUI* element = menu.GetPaintManager().FindControl(name);
        if (!element) return L"<none>";
        return element->IsVisible() ? std::wstring(static_cast<const wchar_t*>(element->GetText())) : L"<hidden>";
    }

    // Esc closes the menu without a choice; true once it is gone.
    static bool dismiss(UiLib::CMenuWnd& menu) {
        const UiLib::HWND handle = menu.GetHWND();
        uitest::press_key(menu, Qt::Key_Escape);
        return uitest::pump_until([handle] { return !UiLib::IsWindow(handle); });
    }

    // While it lives the service refuses dissolving and leaving: the calls are recorded and the
    // tribes stay for the other tests.
    struct kept_tribes {
        kept_tribes() {
            store().refuse("dissolveGroup", {403, "kept"});
            store().refuse("quitGroup", {403, "kept"});
        }
        ~kept_tribes() {
            store().allow("dissolveGroup");
            store().allow("quitGroup");
        }
    };

    // Chooses the menu's entry that dissolves or leaves a tribe; success once the service was
    // asked `call` for `tribe` once more.
    ::testing::AssertionResult leave_through(UiLib::CMenuWnd& menu, const char* call, uint32_t tribe) {
        const size_t before = service_calls(call).size();
        if (!choose(menu, L"menu_del_tribe")) return ::testing::AssertionFailure() << "the menu stayed";
        if (!wait_for_calls(call, before + 1)) return ::testing::AssertionFailure() << "no " << call;
        const std::string asked = service_calls(call).back();
        if (asked != "groupNumber=" + std::to_string(tribe))
            return ::testing::AssertionFailure() << call << " asked " << asked;
        return ::testing::AssertionSuccess();
    }

    // The own tribe's member list from the service, which brings the roles.
    void fetch_roles() {
        void* found = nullptr;
        ASSERT_TRUE(host().query_interface_ex(&found, qel::kx::module_ids::svcbridge, L"IImGroup"));
        static_cast<qel::pub::IImGroup*>(found)->GetGroupMembers(kOwnTribe, 0);
        ASSERT_TRUE(deliver(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, kOwnTribe));
    }

    // Reloads the list from the service as the login's fetch does.
    void fetch_tribes() {
        void* found = nullptr;
        ASSERT_TRUE(host().query_interface_ex(&found, qel::kx::module_ids::svcbridge, L"IImGroup"));
        ASSERT_NE(static_cast<qel::pub::IImGroup*>(found)->GetUserGroups(), 0u);
        ASSERT_TRUE(deliver(ev::EVT_GET_USER_GROUPS_SUCCESS));
    }
};

TEST_F(TribesTree, GroupsTheAccountsTribesByTypeAndOwnerInNameOrder) {
    send(ev::EVT_GET_USER_GROUPS_SUCCESS);
    EXPECT_EQ(page().shown_page(), dlg_tribe::page_tree);
    EXPECT_EQ(children(dlg_tribe::group_depart), (ids{L"80103", L"80104"}));
    EXPECT_EQ(children(dlg_tribe::group_created), (ids{L"80101"}));
    EXPECT_EQ(children(dlg_tribe::group_joined), (ids{L"80102", L"80001"}));
    EXPECT_EQ(page().row_of(L"80105"), nullptr) << "several departments never show";
    tree_tribe_item* depart = page().row_of(L"80104");
    ASSERT_NE(depart, nullptr);
    EXPECT_EQ(depart->tag()->kind, 101);
    EXPECT_NE(std::wstring(static_cast<const wchar_t*>(depart->find_control(L"tribe_pic")->GetBkImage()))
                  .find(L"icon/session/depart/40.png"),
              std::wstring::npos);
    EXPECT_TRUE(page().group_row(dlg_tribe::group_joined)->IsExpanded());
    // A department tribe has no menu; the home view shows a tribe's page, a double click its chat.
    select(depart);
    EXPECT_EQ(host().record.lines, std::vector<std::string>{"show_page 80104 3"});
    host().record.lines.clear();
    page().tree()->GetManager()->SendNotify(page().row_of(L"80001"), L"itemdbclick");
    EXPECT_EQ(host().record.lines, std::vector<std::string>{"OpenChat 3 80001 0 0"});
}

TEST_F(TribesTree, TheContentPageFollowsTheListsLoadState) {
    auto* tribes = data().tribe_mgr.get();
    const struct {
        int32_t state;
        int page;
    } rows[] = {{0, dlg_tribe::page_loading}, {2, dlg_tribe::page_failed}, {1, dlg_tribe::page_tree}};
    for (const auto& row : rows) {
        tribes->set_list_state(row.state);
        send(ev::EVT_GET_USER_GROUPS_FAILED);
        EXPECT_EQ(page().shown_page(), row.page) << "state " << row.state;
    }
    tribes->clear();
    tribes->set_list_state(1);
    send(ev::EVT_GET_USER_GROUPS_FAILED);
    EXPECT_EQ(page().shown_page(), dlg_tribe::page_empty);
    fetch_tribes();
    EXPECT_EQ(page().shown_page(), dlg_tribe::page_tree);
}

TEST_F(TribesTree, ANewTribeLandsInItsGroupOnce) {
    send(ev::EVT_GET_USER_GROUPS_SUCCESS);
    void* made = nullptr;
    ASSERT_TRUE(host().query_interface_ex(&made, qel::kx::module_ids::statebank, L"itribe_info"));
    auto* tribe = static_cast<qel::glb::itribe_info*>(made);
    tribe->tribe_id = 80777;
    tribe->tribe_name->assign(L"阿尔法群");
    tribe->tribe_type = 0;
    tribe->owner_id = kMe;
    ASSERT_TRUE(data().tribe_mgr->add_tribe(tribe, true));
    send(ev::EVT_TRIBE_ADDED, 80777, 0, ev::type_data);
    send(ev::EVT_TRIBE_ADDED, 80777, 0, ev::type_data);
    EXPECT_EQ(children(dlg_tribe::group_created), (ids{L"80777", L"80101"}));
    EXPECT_TRUE(page().group_row(dlg_tribe::group_created)->IsExpanded());
    // Gone at the service's word: the selection goes, the home view leaves its page.
    select(page().row_of(L"80777"));
    data().tribe_mgr->remove_tribe(80777);
    host().record.lines.clear();
    send(ev::EVT_GROUP_REMOVED, 80777, 0, ev::type_data);
    EXPECT_EQ(page().row_of(L"80777"), nullptr);
    EXPECT_EQ(page().current_row(), nullptr);
    EXPECT_EQ(host().record.lines, std::vector<std::string>{"reset_page_if_showing 80777 3"});
}

TEST_F(TribesTree, ATribesTagFollowsItsType) {
    send(ev::EVT_GET_USER_GROUPS_SUCCESS);
    const struct {
        uint32_t id;
        int32_t type;
        const wchar_t* tag;  // null: no tag shown
        UiLib::DWORD colour;
    } cases[] = {
        {80701, 0, nullptr, 0},
        {80702, 1, L"内部", 0xff45abff},
        {80703, 2, L"全员", 0xffffaa48},
        {80704, 3, L"部门", 0xffffaa48},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.type);
        void* made = nullptr;
        ASSERT_TRUE(host().query_interface_ex(&made, qel::kx::module_ids::statebank, L"itribe_info"));
        auto* tribe = static_cast<qel::glb::itribe_info*>(made);
        tribe->tribe_id = each.id;
        tribe->tribe_name->assign(L"标签群");
        tribe->tribe_type = each.type;
        tribe->owner_id = kMe;
        ASSERT_TRUE(data().tribe_mgr->add_tribe(tribe, true));
        send(ev::EVT_TRIBE_ADDED, each.id, 0, ev::type_data);
        auto* row = page().row_of(std::to_wstring(each.id));
        ASSERT_NE(row, nullptr);
        auto* tag = dynamic_cast<UiLib::CLabelUI*>(row->find_control(L"lab_group_tag"));
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->IsVisible(), each.tag != nullptr);
        if (!each.tag) continue;
        EXPECT_EQ(tag->GetText().str(), each.tag);
        EXPECT_EQ(tag->GetTextColor(), each.colour);
    }
}

TEST_F(TribesTree, ARenamedTribeKeepsItsPlace) {
    send(ev::EVT_GET_USER_GROUPS_SUCCESS);
    qel::glb::itribe_info* tribe = data().tribe_mgr->find_tribe(80102);
    ASSERT_NE(tribe, nullptr);
    data().tribe_mgr->lock();
    tribe->tribe_name->assign(L"最后的群");
    data().tribe_mgr->unlock();
    send(ev::EVT_GROUP_INFO_CHANGED, 80102, 0, ev::type_data);
    EXPECT_EQ(children(dlg_tribe::group_joined), (ids{L"80102", L"80001"}));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(
                  page().row_of(L"80102")->find_control(L"name")->GetText())),
              L"最后的群");
    fetch_tribes();
}

TEST_F(TribesTree, MenusOfferLeavingDissolvingOrRefreshingAndReachTheService) {
    send(ev::EVT_GET_USER_GROUPS_SUCCESS);
    fetch_roles();
    const kept_tribes kept;
    UiLib::CMenuWnd* menu = open_menu(page().row_of(L"80101"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entry_text(*menu, L"menu_del_tribe"), L"解散该群");
    EXPECT_EQ(entry_text(*menu, L"menu_update_tribes"), L"<hidden>");
    ASSERT_TRUE(leave_through(*menu, "dissolveGroup", 80101));

    menu = open_menu(page().row_of(L"80001"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entry_text(*menu, L"menu_del_tribe"), L"退出该群");
    ASSERT_TRUE(leave_through(*menu, "quitGroup", 80001));

    menu = open_menu(page().group_row(dlg_tribe::group_joined));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entry_text(*menu, L"menu_del_tribe"), L"<hidden>");
    EXPECT_EQ(entry_text(*menu, L"menu_update_tribes"), L"刷新群列表");
    ASSERT_TRUE(dismiss(*menu));
}

// The list may arrive again while a tribe row's menu is open: every row is rebuilt and the
// tribe's new row is not selected, and the entry still acts on the tribe the menu was opened on.
TEST_F(TribesTree, TheRowMenuActsOnItsTribeAfterTheListArrivedAgain) {
    fetch_tribes();
    fetch_roles();
    const kept_tribes kept;
    const struct {
        uint32_t tribe;
        const char* call;
    } cases[] = {{kOwnTribe, "dissolveGroup"}, {kDemoGroup, "quitGroup"}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.call);
        const std::wstring tribe = std::to_wstring(entry.tribe);
        UiLib::CMenuWnd* menu = open_menu(page().row_of(tribe));
        ASSERT_NE(menu, nullptr) << "the row's menu shows";
        ASSERT_EQ(page().tree()->GetCurSel(), page().tree()->GetItemIndex(page().row_of(tribe)))
            << "a right press selects";
        // The list's records come without members: the roles follow with the member list.
        fetch_tribes();
        fetch_roles();
        ASSERT_NE(page().tree()->GetItemAt(page().tree()->GetCurSel()), page().row_of(tribe))
            << "the rebuilt rows end the selection";
        ASSERT_TRUE(leave_through(*menu, entry.call, entry.tribe));
    }
}

// A reload of the list brings the tribes' cards, not their members: the roles the member list
// told stay, so the owner is still offered dissolving and a member leaving, and each reaches
// the service as offered.
TEST_F(TribesTree, ReloadingTheListKeepsTheRolesTheMemberListTold) {
    fetch_tribes();
    fetch_roles();
    const kept_tribes kept;
    const struct {
        uint32_t tribe;
        const wchar_t* entry;
        const char* call;
    } cases[] = {{kOwnTribe, L"解散该群", "dissolveGroup"}, {kDemoGroup, L"退出该群", "quitGroup"}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.call);
        const std::wstring tribe = std::to_wstring(entry.tribe);
        UiLib::CMenuWnd* menu = open_menu(page().row_of(tribe));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(entry_text(*menu, L"menu_del_tribe"), entry.entry) << "before the reload";
        ASSERT_TRUE(dismiss(*menu));
    }
    fetch_tribes();
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.call);
        UiLib::CMenuWnd* menu = open_menu(page().row_of(std::to_wstring(entry.tribe)));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(entry_text(*menu, L"menu_del_tribe"), entry.entry) << "after the reload";
        ASSERT_TRUE(leave_through(*menu, entry.call, entry.tribe));
    }
}

TEST_F(TribesTree, RefreshesFromTheMenuAreHeldFor180SecondsOfTheMonotonicClock) {
    // One clock for every pass of the program: each pass starts past the refreshes the earlier
    // ones made, which the page keeps.
    static winport::ManualClock clock;
    winport::ScopedClock installed(clock);
    clock.advance(std::chrono::hours(1));
    send(ev::EVT_GET_USER_GROUPS_SUCCESS);
    const auto refresh = [] {
        UiLib::CMenuWnd* menu = open_menu(page().group_row(dlg_tribe::group_created));
        return menu && choose(*menu, L"menu_update_tribes");
    };
    const size_t before = service_calls("getUserGroups").size();
    // A refresh that goes through marks the list as being fetched (state 0) at the bridge before
    // it returns, and the answer marks it fetched: a held one leaves the answer's state.
    const auto fetching = [] { return data().tribe_mgr->get_list_state() == 0; };
    ASSERT_TRUE(refresh());
    EXPECT_TRUE(fetching());
    ASSERT_TRUE(wait_for_calls("getUserGroups", before + 1));
    ASSERT_TRUE(deliver(ev::EVT_GET_USER_GROUPS_SUCCESS));
    ASSERT_FALSE(fetching());
    clock.advance(std::chrono::seconds(180));
    ASSERT_TRUE(refresh());
    EXPECT_FALSE(fetching()) << "held for 180 s";
    clock.advance(std::chrono::seconds(1));
    // The wall clock set back an hour holds nothing.
    clock.set_wall(clock.wall_now() - std::chrono::hours(1));
    ASSERT_TRUE(refresh());
    EXPECT_TRUE(fetching());
    ASSERT_TRUE(wait_for_calls("getUserGroups", before + 2));
    ASSERT_TRUE(deliver(ev::EVT_GET_USER_GROUPS_SUCCESS));
    ASSERT_TRUE(refresh());
    EXPECT_FALSE(fetching()) << "held again from the refresh that went through";
    EXPECT_EQ(service_calls("getUserGroups").size(), before + 2);
}

}  // namespace
}  // namespace people_test
