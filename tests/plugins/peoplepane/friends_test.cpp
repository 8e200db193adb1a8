// The friends tree over the friends the bridge fetched from the loopback service.
#include <algorithm>
#include <proto/BaseDefine.pb.h>
#include <proto/UserStatusNotify.pb.h>
#include <uilib/button.h>
#include <uilib/menu.h>
#include <uilib/tree_view.h>

#include "interface/event_ids.h"
#include "interface/module_ids.h"
#include "interface/pub/iimfriend.h"
#include "people_fixture.h"
#include "peoplepane/dlg_buddy.h"
#include "peoplepane/dlg_impl.h"

namespace people_test {
namespace {

namespace ev = qel::kx::events;
using ids = std::vector<std::wstring>;

class FriendsTree : public PeoplepaneTest {
protected:
    void SetUp() override {
        PeoplepaneTest::SetUp();
        for (const uint32_t user : kFriends) set_presence(user, 4);
        rebuild_tree();
    }

    static void set_presence(uint32_t user, int32_t presence, int32_t device = 1) {
        data().user_status_mgr->set_status(user, presence);
        data().user_status_mgr->set_status_device(user, device);
    }

    // The service tells the client of `user`'s presence word (computer bits: 1 online, 0 none).
    bool push_presence(uint32_t user, uint32_t word) {
        proto::UserStatusNotify notice;
        notice.add_status_list(user);
        notice.add_status_list(word);
        loopback::PushTarget target;
        target.user_id = kMe;
        if (signed_in().lc.push(proto::CID_UserStatusNotify, notice, target) == 0) return false;
        return deliver(ev::EVT_USER_STATUS_UPDATE);
    }

    // The friends in the friend manager's map order, as ids of rows.
    static std::vector<std::wstring> map_order() {
        std::vector<std::wstring> order;
        qel::glb::ibuddy_mgr* friends = data().buddy_mgr.get();
        friends->lock();
        qel::kx::iint2str_map* map = friends->get_map();
        for (map->move_first(); !map->is_end(); map->move_next()) order.push_back(std::to_wstring(map->key()));
        friends->unlock();
        return order;
    }
    static uint32_t user_at(size_t position) { return static_cast<uint32_t>(std::stoul(map_order().at(position))); }
    static ids fixed_then(const std::vector<std::wstring>& friends) {
        ids all{L"10086", L""};
        all.insert(all.end(), friends.begin(), friends.end());
        return all;
    }

    qel::peoplepane::tree_buddy_item* row(uint32_t user) {
        return plugin().panel()->buddy_page()->row_of(user);
    }

    // The row menu opened by a right click on `user`'s row, once shown.
    UiLib::CMenuWnd* right_click_row(uint32_t user) { return right_click(*row(user)); }

    bool boxed(const std::wstring& text) {
        const auto lines = toolkit_lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
    }
};

TEST_F(FriendsTree, ShowsTheFixedRowsThenOnlineFriendsBeforeOfflineOnes) {
    const ids order = map_order();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(row_ids(), fixed_then(order));
    EXPECT_EQ(row(10002)->shown_name(), L"王芳");
    // Online friends are put after the fixed rows one by one: the later in map order comes first.
    set_presence(user_at(0), 0);
    set_presence(user_at(1), 1);
    set_presence(user_at(3), 0, 2);
    rebuild_tree();
    EXPECT_EQ(row_ids(), fixed_then({order[3], order[1], order[0], order[2]}));
    EXPECT_EQ(rows_grey(), (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_NE(std::wstring(row(10002)->picture_path()), L"");
}

TEST_F(FriendsTree, AnEmptyFriendListLeavesTheTwoFixedRows) {
    data().buddy_mgr->clear_buddy_list();
    rebuild_tree();
    EXPECT_EQ(row_ids(), (ids{L"10086", L""}));
    // The list comes back from the service.
    void* found = nullptr;
    ASSERT_TRUE(host().query_interface_ex(&found, qel::kx::module_ids::svcbridge, L"IImFriend"));
    ASSERT_NE(static_cast<qel::pub::IImFriend*>(found)->GetFriends(), 0u);
    ASSERT_TRUE(deliver(ev::EVT_GET_FRIENDS_SUCCESS));
    EXPECT_EQ(row_ids().size(), 6u);
}

TEST_F(FriendsTree, PresenceFromTheServiceRedrawsAndMovesTheRow) {
    const ids order = map_order();
    set_presence(user_at(0), 0);
    rebuild_tree();
    ASSERT_EQ(row_ids(), fixed_then(order));
    ASSERT_TRUE(push_presence(user_at(2), 1));
    EXPECT_EQ(row_ids(), fixed_then({order[2], order[0], order[1], order[3]}));
    EXPECT_EQ(rows_grey(), (std::vector<bool>{false, false, false, false, true, true}));
    // Going offline: grey, below the last online row.
    ASSERT_TRUE(push_presence(user_at(2), 0));
    EXPECT_EQ(row_ids(), fixed_then({order[0], order[2], order[1], order[3]}));
    EXPECT_EQ(rows_grey(), (std::vector<bool>{false, false, false, true, true, true}));
    // A user without a row changes nothing.
    ASSERT_TRUE(push_presence(10005, 1));
    EXPECT_EQ(row_ids(), fixed_then({order[0], order[2], order[1], order[3]}));
}

TEST_F(FriendsTree, ADisconnectionGreysEveryFriendButNotTheFixedRows) {
    set_presence(10001, 0);
    set_presence(10002, 2);
    rebuild_tree();
    send(ev::WM_GLB_IM2UI_IM_DISCNNT);
    EXPECT_EQ(rows_grey(), (std::vector<bool>{false, false, true, true, true, true}));
}

TEST_F(FriendsTree, AnAddedFriendGetsOneRowAndItsRecordIsAskedOnce) {
    data().buddy_mgr->RemoveFriend(10002);
    rebuild_tree();
    ASSERT_EQ(row(10002), nullptr);
    const size_t asked = service_calls("getUserFriends").size();
    send(ev::EVT_FRIEND_ADDED, 10002, 0, ev::type_data);
    send(ev::EVT_FRIEND_ADDED, 10002, 0, ev::type_data);
    const ids rows = row_ids();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), L"10002"), 1);
    ASSERT_TRUE(wait_for_calls("getUserFriends", asked + 1));
    EXPECT_EQ(service_calls("getUserFriends")[asked], "friendNumbers=10002");
    EXPECT_EQ(service_calls("getUserFriends").size(), asked + 1);
    // Its record refreshes the row.
    ASSERT_TRUE(deliver(ev::EVT_GET_FRIEND_INFO_RESULT, 10002));
    EXPECT_EQ(row(10002)->shown_name(), L"王芳");
}

TEST_F(FriendsTree, DeletingAFriendConfirmsByNameAndTheRowGoesWithTheRemoval) {
    UiLib::CTreeViewUI* tree = buddy_tree();
    UiLib::CMenuWnd* menu = right_click_row(10006);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(choose(*menu, L"menu_del_buddy"));
    EXPECT_TRUE(boxed(L"杨磊")) << "the confirmation names the friend";
    ASSERT_TRUE(wait_for_calls("removeFriend", 1));
    EXPECT_NE(service_calls("removeFriend").back().find("10006"), std::string::npos);
    ASSERT_TRUE(deliver(ev::EVT_FRIEND_REMOVED, 10006));
    EXPECT_EQ(row(10006), nullptr);
    EXPECT_EQ(tree->GetCurSel(), 0);
    // Put back for the other tests.
    qel::glb::iuser_info* record = nullptr;
    ASSERT_TRUE(data().user_lst_mgr->get_user_copy(10006, &record, false));
    data().buddy_mgr->AddFriend(10006, record);
    record->release();
}

TEST_F(FriendsTree, ARemovalOfSomeoneNoFriendIsToldOnlyForItsCode) {
    send(ev::EVT_REMOVE_FRIEND_RESULT, 200);
    EXPECT_FALSE(boxed(L"对方还不是您的好友"));
    send(ev::EVT_REMOVE_FRIEND_RESULT, 1809);
    EXPECT_TRUE(boxed(L"对方还不是您的好友"));
}

TEST_F(FriendsTree, RowsOpenTheirPagesAndChats) {
    UiLib::CTreeViewUI* tree = buddy_tree();
    // Without the service's page, customer service says so and leaves the page beside it as it was.
    ASSERT_TRUE(tree->SelectItem(1));
    EXPECT_TRUE(host().record.starting("show_web_page").empty());
    EXPECT_TRUE(boxed(L"message box [客服] 服务没有提供这个页面")) << "the box names the page";
    data().web_srv_ini_op->set_string(L"DEFAULT", L"pc_custom_server_url", L"http://service.example/help");
    ASSERT_TRUE(tree->SelectItem(2));
    host().record.lines.clear();
    ASSERT_TRUE(tree->SelectItem(1));
    data().web_srv_ini_op->set_string(L"DEFAULT", L"pc_custom_server_url", L"");
    ASSERT_EQ(host().record.starting("show_web_page").size(), 1u) << "customer service shows its page";
    host().record.lines.clear();
    auto* service_row = tree->GetItemAt(1);
    tree->GetManager()->SendNotify(service_row, L"itemdbclick");
    EXPECT_TRUE(host().record.lines.empty()) << "a double click on customer service does nothing";
    tree->GetManager()->SendNotify(row(10002), L"itemdbclick");
    EXPECT_EQ(host().record.lines, std::vector<std::string>{"OpenChat 0 10002 0 0"});
    host().record.lines.clear();
    ASSERT_TRUE(tree->SelectItem(tree->GetItemIndex(row(10002))));
    EXPECT_EQ(host().record.lines, std::vector<std::string>{"show_page 10002 1"});
    host().record.lines.clear();
    for (const wchar_t* element : {L"show_person_info", L"send_msg"}) {
        UiLib::CMenuWnd* menu = right_click_row(10002);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(choose(*menu, element));
    }
    EXPECT_EQ(host().record.lines, (std::vector<std::string>{"show_user_card 10002 0", "OpenChat 0 10002 0 0"}));
}

}  // namespace
}  // namespace people_test

namespace people_test {
namespace {

// The friend's presence may change while the row's menu is open: the row moves to its new place
// and is no longer selected, and the menu still acts on the friend it was opened on.
TEST_F(FriendsTree, TheRowMenuActsOnItsFriendAfterAPresenceChangeMovedTheRow) {
    const struct {
        const wchar_t* element;
        std::string call;
    } cases[] = {{L"send_msg", "OpenChat 0 10002 0 0"}, {L"show_person_info", "show_user_card 10002 0"}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.call);
        UiLib::CMenuWnd* menu = right_click_row(10002);
        ASSERT_NE(menu, nullptr) << "the row's menu shows";
        ASSERT_EQ(buddy_tree()->GetCurSel(), buddy_tree()->GetItemIndex(row(10002))) << "a right press selects";
        ASSERT_TRUE(push_presence(10002, 1));
        host().record.lines.clear();
        ASSERT_TRUE(choose(*menu, entry.element));
        EXPECT_EQ(host().record.lines, std::vector<std::string>{entry.call});
    }
}

TEST_F(FriendsTree, TheOptionsChooseTheirPagesAndTheFriendsPageShowsItsRowAgain) {
    auto* panel = plugin().panel();
    auto* tribes = dynamic_cast<UiLib::COptionUI*>(panel->GetRoot()->FindControl(L"linkman_opt2"));
    auto* friends = dynamic_cast<UiLib::COptionUI*>(panel->GetRoot()->FindControl(L"linkman_opt1"));
    ASSERT_NE(tribes, nullptr);
    ASSERT_NE(friends, nullptr);
    tribes->Selected(true);
    EXPECT_EQ(panel->current_tab(), 1);
    host().record.lines.clear();
    friends->Selected(true);
    EXPECT_EQ(panel->current_tab(), 0);
    // The tree was rebuilt: no row is selected, so the initial page shows.
    ASSERT_FALSE(host().record.lines.empty());
    EXPECT_EQ(host().record.lines.back(), "show_page  0");
    host().record.lines.clear();
    send(qel::kx::events::EVT_MAIN_TAB_SHOWN, 0, 0, qel::kx::events::type_data);
    EXPECT_EQ(host().record.lines, std::vector<std::string>{"show_page  0"});
}

}  // namespace
}  // namespace people_test
