// The buddy and tribe search window against the loopback service's friend and group services.
#include <algorithm>
#include <uilib/button.h>
#include <uilib/list.h>
#include <uilib/rich_edit.h>

#include "interface/event_ids.h"
#include "people_fixture.h"
#include "peoplepane/dlg_search_buddy_tribe.h"
#include "uitest/ui_driver.h"

namespace people_test {
namespace {

namespace ev = qel::kx::events;
using qel::peoplepane::dlg_search_buddy_tribe;

class SearchWindow : public PeoplepaneTest {
protected:
    void TearDown() override {
        if (auto* window = dlg_search_buddy_tribe::open_window()) {
            const UiLib::HWND handle = window->GetHWND();
            window->Close();
            EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
        }
        for (const char* method : {"applyForFriend", "applyUserJoinGroup"}) store().allow(method);
    }

    static dlg_search_buddy_tribe& window() { return *dlg_search_buddy_tribe::open_window(); }
    static UiLib::CControlUI* control(const wchar_t* name) { return window().GetPaintManager().FindControl(name); }
    static std::wstring text(const wchar_t* name) {
        UiLib::CControlUI* found = control(name);
        return found ? std::wstring(found->GetText().GetData()) : L"<none>";
    }
    static std::vector<std::wstring> shown_toasts() { return toasts(window().GetHWND()); }
    static void click(const wchar_t* name) {
        UiLib::CControlUI* target = control(name);
        ASSERT_NE(target, nullptr) << narrow(name);
        window().GetPaintManager().SendNotify(target, L"click");
    }
    // Searches `key` in `mode` and hands on the service's answer.
    void search(int32_t mode, const wchar_t* key, int32_t answer) {
        if (mode == dlg_search_buddy_tribe::mode_buddy)
            people().show_search_buddy(key);
        else
            people().show_search_tribe(key);
        ASSERT_TRUE(deliver(answer));
    }
};

TEST_F(SearchWindow, BlankAndOwnKeysSendNothing) {
    people().set_search_mode(0);
    ASSERT_NE(dlg_search_buddy_tribe::open_window(), nullptr);
    const size_t before = service_calls("searchFriend").size();
    for (const wchar_t* key : {L"", L"   ", L"10086", L"13800000000"}) {
        data().user_mgr->lock();
        data().user_mgr->user->bind_mobile->assign(L"13800000000");
        data().user_mgr->unlock();
        people().show_search_buddy(key);
        EXPECT_EQ(window().buddy_page(), 0) << narrow(key);
    }
    EXPECT_EQ(service_calls("searchFriend").size(), before);
    EXPECT_EQ(shown_toasts(), std::vector<std::wstring>{L"不能添加自己为好友"});
    people().show_search_tribe(L" ");
    EXPECT_EQ(window().tribe_page(), 0);
    EXPECT_TRUE(service_calls("searchGroup").empty());
}

TEST_F(SearchWindow, AFoundUserIsAskedWithTheTypedTextAndTheAnswerPicksThePage) {
    search(dlg_search_buddy_tribe::mode_buddy, L"李娜", ev::EVT_FIND_FRIEND_RESULT);
    EXPECT_EQ(window().buddy_page(), 1);
    EXPECT_EQ(text(L"labBuddyNick"), L"李娜");
    EXPECT_EQ(text(L"labBuddyNumber"), L"10003");
    EXPECT_NE(std::wstring(control(L"ctnBuddyHead")->GetBkImage().GetData()), L"");
    EXPECT_EQ(text(L"richVerityContent"), L"我是李雷");
    control(L"richVerityContent")->SetText(L"你好，我是李雷");
    click(L"btnInvitBuddy");
    ASSERT_TRUE(wait_for_calls("applyForFriend", 1));
    EXPECT_NE(service_calls("applyForFriend").back().find("你好，我是李雷"), std::string::npos);
    ASSERT_TRUE(deliver(ev::EVT_APPLY_FOR_FRIEND_SUCCESS));
    EXPECT_EQ(window().buddy_page(), 2);
    EXPECT_EQ(text(L"labInvitBuddyNick"), L"李娜");

    // Refusals: 1806 names the user on the already-a-friend page, another code shows its text.
    store().refuse("applyForFriend", {1806, "already"});
    click(L"btnInvitBuddy");
    ASSERT_TRUE(deliver(ev::EVT_APPLY_FOR_FRIEND_FAILED));
    EXPECT_EQ(window().buddy_page(), 5);
    EXPECT_EQ(text(L"labBuddyExist"), L"李娜");
    store().refuse("applyForFriend", {4031, "对方拒绝添加好友"});
    click(L"btnInvitBuddy");
    ASSERT_TRUE(deliver(ev::EVT_APPLY_FOR_FRIEND_FAILED));
    EXPECT_EQ(shown_toasts(), std::vector<std::wstring>{L"对方拒绝添加好友"});
}

TEST_F(SearchWindow, AFriendIsNotAskedAgain) {
    search(dlg_search_buddy_tribe::mode_buddy, L"张伟", ev::EVT_FIND_FRIEND_RESULT);
    ASSERT_EQ(window().buddy_page(), 1);
    const size_t before = service_calls("applyForFriend").size();
    click(L"btnInvitBuddy");
    EXPECT_EQ(shown_toasts(), std::vector<std::wstring>{L"对方已经是您的好友"});
    EXPECT_EQ(service_calls("applyForFriend").size(), before);
}

TEST_F(SearchWindow, OneTribeShowsItsPageAndManyAListOf51) {
    search(dlg_search_buddy_tribe::mode_tribe, L"研发讨论组", ev::EVT_FIND_GROUP_RESULT);
    EXPECT_EQ(window().tribe_page(), 1);
    EXPECT_EQ(text(L"labFindTribeNick_1"), L"研发讨论组");
    EXPECT_FALSE(control(L"btnInvitTribeBack")->IsVisible());
    // Sixty tribes of one name.
    for (int32_t i = 0; i < 60; ++i) {
        loopback::group_rpc::GroupInfo card;
        card.groupNumber = 81000 + i;
        card.__set_name("读书会" + std::to_string(i));
        card.__set_userNumber(10005);
        group_store()->put_group(card);
    }
    search(dlg_search_buddy_tribe::mode_tribe, L"读书会", ev::EVT_FIND_GROUP_RESULT);
    EXPECT_EQ(window().tribe_page(), 2);
    auto* list = dynamic_cast<UiLib::CListUI*>(control(L"listTribeSearchMany"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 51);
    EXPECT_EQ(list->GetCurSel(), 0);
}

TEST_F(SearchWindow, JoiningSendsTheApplicationAndEachAnswerHasItsPage) {
    search(dlg_search_buddy_tribe::mode_tribe, L"示例科技全员群", ev::EVT_FIND_GROUP_RESULT);
    ASSERT_EQ(window().tribe_page(), 1);
    const size_t before = service_calls("applyUserJoinGroup").size();
    click(L"btnInvitTribe");
    ASSERT_TRUE(wait_for_calls("applyUserJoinGroup", before + 1));
    EXPECT_NE(service_calls("applyUserJoinGroup").back().find("我是李雷，申请加入该群"), std::string::npos);
    ASSERT_TRUE(deliver(ev::EVT_APPLY_JOIN_GROUP_RESULT));
    EXPECT_EQ(window().tribe_page(), 4);
    const struct {
        int32_t code;
        int page;
        const wchar_t* message;
    } answers[] = {
        {1503, 3, nullptr},
        {1517, 5, L"您加入的群数量已达上限"},
        {1518, 5, L"该群人数已满"},
        {1539, 5, L"企业内部群，不能申请加入"},
        {1540, 5, L"该群拒绝任何人加入"},
        {60010, 5, L"您尚未登录，无法申请加入"},
        {7777, 5, L"申请加入失败，请稍后再试"},
    };
    for (const auto& answer : answers) {
        store().refuse("applyUserJoinGroup", {answer.code, ""});
        click(L"btnInvitTribe");
        ASSERT_TRUE(deliver(ev::EVT_APPLY_JOIN_GROUP_RESULT)) << answer.code;
        EXPECT_EQ(window().tribe_page(), answer.page) << answer.code;
        if (answer.message) {
            EXPECT_EQ(text(L"txtInvitTribeFailContent"), answer.message) << answer.code;
        }
    }
    store().refuse("applyUserJoinGroup", {60100, ""});
    click(L"btnInvitTribe");
    ASSERT_TRUE(deliver(ev::EVT_APPLY_JOIN_GROUP_RESULT));
    EXPECT_EQ(shown_toasts(), std::vector<std::wstring>{L"网络异常，请稍后再试"});
}

TEST_F(SearchWindow, AnOwnTribeIsNotAskedForAndAClosedWindowComesBackInTribeMode) {
    search(dlg_search_buddy_tribe::mode_tribe, L"80001", ev::EVT_FIND_GROUP_RESULT);
    ASSERT_EQ(window().tribe_page(), 1);
    const size_t before = service_calls("applyUserJoinGroup").size();
    click(L"btnInvitTribe");
    EXPECT_EQ(shown_toasts(), std::vector<std::wstring>{L"您已经是该群的成员"});
    EXPECT_EQ(service_calls("applyUserJoinGroup").size(), before);
    // Closed, then asked again: a new window, in tribe mode, searching the key.
    const UiLib::HWND first = window().GetHWND();
    window().Close();
    ASSERT_TRUE(uitest::pump_until([&] { return dlg_search_buddy_tribe::open_window() == nullptr; }));
    const size_t searches = service_calls("searchGroup").size();
    people().show_search_tribe(L"研发");
    ASSERT_NE(dlg_search_buddy_tribe::open_window(), nullptr);
    EXPECT_NE(window().GetHWND(), first);
    EXPECT_EQ(window().mode(), dlg_search_buddy_tribe::mode_tribe);
    EXPECT_TRUE(wait_for_calls("searchGroup", searches + 1));
}

}  // namespace
}  // namespace people_test
