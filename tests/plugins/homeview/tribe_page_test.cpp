// The tribe page over the real global data: adding members through the picker of the tribe's
// kind, the fetch an incomplete member list makes first, the invitation results, the kind label,
// the options with their history and shared-space pages, and the user pop-up of a member tile.
#include <uilib/button.h>
#include <uilib/label.h>
#include <uilib/log.h>
#include <uilib/message_box.h>
#include <uilib/tab_layout.h>
#include <uitest/ui_driver.h>

#include "framework/text.h"
#include "homeview/dlg_impl.h"
#include "homeview/dlg_tribe_abstract.h"
#include "homeview/dlg_tribe_panel.h"
#include "homeview/dlg_user_view.h"
#include "homeview/homeview_impl.h"
#include "homeview/member_item.h"
#include "homeview/plugin_services.h"
#include "homeview/web_ctrl.h"
#include "homeview_fixture.h"
#include "interface/directory_interface.h"
#include "interface/event_param.h"
#include "interface/istr.h"
#include "windows/recording_page.h"

namespace {

using namespace qel::homeview;

// One entry of a cached member list; role becomes the record's member_identity. For kMe in a tribe
// of kind 0, role 2 brings up the add entry, while role 0 needs the tribe's invitation flag to be
// 1 as well.
struct member {
    uint32_t user;
    int32_t role;
};

// Puts tribes into the global data with cache(), opens one with show(), then drives the page by
// clicks and by events handed straight to the plugin. Outcomes are read from what was kept on the
// way: requests in record_.lines, web pages in pages_ and the toolkit's own log in toolkit_lines_.
class TribePageTest : public HomeviewTest {
protected:
    void SetUp() override {
        HomeviewTest::SetUp();
        // The new factory is in place before regist(), so web controls built later are recording
        // pages. It captures this and writes to pages_, so it must not outlive the fixture.
        previous_factory_ = web_ctrl::set_control_factory([this] { return new recording_page(pages_); });
        regist();
        UiLib::SetLogSink([this](const std::wstring& line) { toolkit_lines_.push_back(line); });
    }
    void TearDown() override {
        UiLib::SetLogSink({});
        HomeviewTest::TearDown();
        // Put back after the base's teardown, so a web control made during it still gets a
        // recording page, and before pages_ is destroyed.
        web_ctrl::set_control_factory(previous_factory_);
    }

    // Builds the records through root, fills them and hands the finished tribe to tribe_mgr. With
    // complete false the full flag is 0, and a click on the add button then fetches the list
    // before a picker opens. The ASSERTs here leave only this helper: the calling test goes on
    // after a failure.
    void cache(uint32_t id, int32_t kind, std::vector<member> members, bool complete, uint32_t ent = 0,
               int32_t invitation = 0) {
        qel::glb::itribe_info* tribe = nullptr;
        ASSERT_TRUE(data().root->create_tribe_info(&tribe));
        tribe->tribe_id = id;
        tribe->tribe_name->assign(L"产品讨论组");
        tribe->tribe_type = kind;
        tribe->enter_id = ent;
        tribe->card_loaded = 1;
        tribe->member_invitation_flag = invitation;
        for (const member& each : members) {
            qel::glb::itribe_member_info* record = nullptr;
            ASSERT_TRUE(data().root->create_tribe_member_info(&record));
            record->user_id = each.user;
            record->member_identity = each.role;
            record->nick_name->assign((L"成员" + std::to_wstring(each.user)).c_str());
            ASSERT_TRUE(tribe->set_member(each.user, record));
        }
        tribe->set_full_flag(complete ? 1 : 0);
        ASSERT_TRUE(data().tribe_mgr->add_tribe(tribe, true));
    }
    void show(uint32_t id) { home()->show_page(std::to_wstring(id).c_str(), page_tribe); }
    dlg_tribe_panel& page() { return *container()->tribe_page(); }
    dlg_tribe_abstract& summary() { return *page().summary(); }
    UiLib::CControlUI* add_entry() { return summary().grid()->GetItemAt(0); }
    // The click posts its step.
    void click_add() {
        window_->find<UiLib::CButtonUI>(L"btn_add_member")->Activate();
        ASSERT_TRUE(uitest::pump_posted());
    }
    // Takes the place of the host's event delivery; the events sent here carry a tribe, request,
    // user or enterprise id in wparam. Leaving param out gives the handler a null payload, a case
    // the kind label test uses.
    void send(int32_t id, uintptr_t wparam, intptr_t lparam = 0, qel::kx::event_param* param = nullptr) {
        plugin_->on_event(0, id, static_cast<intptr_t>(wparam), lparam, param);
    }
    int toolkit_count(const std::wstring& part) const {
        int n = 0;
        for (const auto& line : toolkit_lines_) n += line.find(part) != std::wstring::npos;
        return n;
    }
    // The contact and device pages have options of the same names: look inside this page.
    template <typename T>
    T* on_page(const wchar_t* name) {
        return dynamic_cast<T*>(page().GetRoot()->FindControl(name));
    }
    void select(const wchar_t* option) {
        on_page<UiLib::COptionUI>(option)->Selected(true);
        window_->TestWindow::GetPaintManager().UpdateLayout();
    }

    std::vector<std::wstring> pages_;
    web_ctrl::control_factory previous_factory_;
    std::vector<std::wstring> toolkit_lines_;
};

// The members already in the tribe go to the picker, and they are left out of the invitation too:
// the answer for 700 names 7001 and 7003, 7001 is a member, so add_tribe_members gets 7003 alone.
// Kind 0 opens the picker through choose_users, kind 1 through choose_users_ex.
TEST_F(TribePageTest, AddingMembersAsksThePickerOfTheTribesKindAndInvitesOnlyNewPeople) {
    cache(700, 0, {{kMe, 2}, {7001, 0}, {7002, 0}}, true);
    show(700);
    EXPECT_TRUE(add_entry()->IsVisible());
    picker_.answer = {{L"7001", L"成员7001"}, {L"7003", L"新成员"}};
    click_add();
    EXPECT_EQ(record_.lines, (std::vector<std::string>{"choose_users 1001,7001,7002 31 1 1000 0 0 1",
                                                       "add_tribe_members 700 7003"}));
    EXPECT_EQ(summary().invitations(), (std::vector<uint32_t>{500}));

    // An inner enterprise tribe chooses among its enterprise.
    record_.lines.clear();
    cache(701, 1, {{kMe, 1}, {7001, 0}}, true, 88);
    show(701);
    picker_.answer = {{L"7004", L"新成员"}};
    click_add();
    EXPECT_EQ(record_.lines, (std::vector<std::string>{"choose_users_ex - 1001,7001 - 2 1 1000 0 88 0",
                                                       "add_tribe_members 701 7004"}));

    // Whole-enterprise and department tribes take no members here.
    for (int32_t kind : {2, 3}) {
        // Gives the tribes 712 and 713. kMe has role 2 in both, so it is the kind that hides the
        // entry, not the role.
        cache(710 + kind, kind, {{kMe, 2}}, true, 88);
        show(710 + kind);
        EXPECT_FALSE(add_entry()->IsVisible()) << kind;
    }
    // A plain member may add only where the tribe lets members invite.
    cache(720, 0, {{kMe, 0}}, true, 0, 0);
    show(720);
    EXPECT_FALSE(add_entry()->IsVisible());
    cache(721, 0, {{kMe, 0}}, true, 0, 1);
    show(721);
    EXPECT_TRUE(add_entry()->IsVisible());

    // A tribe the global data lacks leaves the page as it is.
    show(799);
    EXPECT_EQ(host_.log.count(L"get_tribe_info failed. id=799"), 1);
    EXPECT_EQ(summary().tribe()->tribe_id, 721u);
}

// The click on an incomplete list sends a fetch and leaves the add step pending. Event 24218 with
// the shown tribe's id ends the wait and opens the picker; 24219 ends it without one.
TEST_F(TribePageTest, AnIncompleteMemberListIsFetchedBeforeThePickerOpens) {
    cache(702, 0, {{kMe, 2}}, false);
    show(702);
    EXPECT_EQ(record_.count("GetGroupMembers 702"), 1u) << "the page's own fetch of the list";
    // Drops the fetch made by show(), so the GetGroupMembers line checked next can come from the
    // click alone.
    record_.lines.clear();
    click_add();
    EXPECT_EQ(record_.lines, (std::vector<std::string>{"GetGroupMembers 702"}));
    EXPECT_TRUE(summary().add_pending());
    send(24218, 703);
    EXPECT_EQ(record_.count("choose_users"), 0u) << "another tribe's list";
    // Set before the event, so that the list already counts as complete when the page takes up the
    // pending step.
    data().tribe_mgr->find_tribe(702)->set_full_flag(1);
    send(24218, 702);
    EXPECT_EQ(record_.count("choose_users"), 1u);
    EXPECT_FALSE(summary().add_pending());

    // A failed list shows the toast and no picker.
    data().tribe_mgr->find_tribe(702)->set_full_flag(0);
    show(702);
    record_.lines.clear();
    click_add();
    send(24219, 702);
    EXPECT_FALSE(summary().add_pending());
    EXPECT_EQ(record_.count("choose_users"), 0u);
    EXPECT_NE(UiLib::FindWindow(L"ToastWnd"), nullptr);
}

TEST_F(TribePageTest, InvitationResultsOfThePagesOwnRequestsAreShown) {
    // With an answer set, the message box returns by itself; a box waiting for a user would hold
    // up the test.
    UiLib::MessageBoxW::SetUnattendedAnswer(1);
    cache(700, 0, {{kMe, 2}}, true);
    show(700);
    picker_.answer = {{L"7003", L"新成员"}};
    click_add();
    ASSERT_EQ(summary().invitations(), (std::vector<uint32_t>{500}));
    const auto result = [&](uint32_t request, intptr_t code, const wchar_t* text) {
        auto* message = new qel::kx::str_impl(text);
        qel::kx::event_param param;
        param.obj2 = message;
        send(24332, request, code, &param);
    };
    result(999, 200, L"邀请已发送");
    EXPECT_EQ(toolkit_count(L"邀请已发送"), 0) << "another page's request";
    result(500, 200, L"邀请已发送");
    EXPECT_EQ(toolkit_count(L"邀请已发送"), 1) << "the box";
    // The setting is static and would otherwise carry over into later tests.
    UiLib::MessageBoxW::SetUnattendedAnswer(-1);
}

// The label is the enterprise's name followed by the kind, so with no name it begins with a space.
// Three conditions have to meet before it changes: a known enterprise, an event with a payload,
// and the shown tribe's enterprise id, 4201.
TEST_F(TribePageTest, AnEnterpriseTribesKindLabelTakesTheEnterpriseNameWhenItArrives) {
    cache(730, 1, {{kMe, 0}}, true, 4201);
    show(730);
    auto* label = window_->find<UiLib::CLabelUI>(L"label_tribe_type");
    EXPECT_EQ(label->GetText().str(), L" 内部群") << "the enterprise is not known yet";
    qel::glb::ienterprise_info* ent = data().enterprise_mgr->add_ent(4201, false);
    ASSERT_NE(ent, nullptr);
    // From here on the name is in the global data, yet the label keeps its text until a fitting
    // event arrives, as the two unfitting events in between show.
    ent->set_full_name(L"示例科技");
    send(24179, 4201);
    EXPECT_EQ(label->GetText().str(), L" 内部群") << "no payload: logged, unchanged";
    EXPECT_EQ(host_.log.count(L"dlg_tribe_abstract::OnEventGetEntInfo(): lpParam null"), 1);
    qel::kx::event_param param;
    // An int of 0 is enough as payload: the name on the label comes from the enterprise record,
    // not from the event.
    param.shared1 = std::make_shared<int>(0);
    send(24179, 4202, 0, &param);
    EXPECT_EQ(label->GetText().str(), L" 内部群") << "another enterprise";
    send(24179, 4201, 0, &param);
    EXPECT_EQ(label->GetText().str(), L"示例科技 内部群");
}

TEST_F(TribePageTest, TheOptionsShowTheHistoriesAndTheSharedSpaceWhileThePageShows) {
    cache(700, 0, {{kMe, 2}}, true);
    show(700);
    data().web_srv_ini_op->set_string(L"DEFAULT", L"pc_shared_space_url", L"https://space.example/s");
    select(L"linkman_opt4");
    // Leaving option 4 drops its page, so choosing it again builds a new one. That gives two lines
    // of new pages, and the repeated selectchanged below adds the one load: three lines with
    // clanId=700 in all.
    select(L"linkman_opt1");
    select(L"linkman_opt4");
    ASSERT_NE(page().share_space(), nullptr);
    // The option chosen again (the toolkit's option tells nothing for a second choice).
    window_->TestWindow::GetPaintManager().SendNotify(on_page<UiLib::COptionUI>(L"linkman_opt4"),
                                                      L"selectchanged");
    const auto clan = [](const std::wstring& line) { return line.find(L"clanId=700") != std::wstring::npos; };
    EXPECT_EQ(std::count_if(pages_.begin(), pages_.end(), clan), 3)
        << "a new page's home page, then a load of the page kept";
    EXPECT_EQ(std::count_if(pages_.begin(), pages_.end(), [](const auto& line) { return line.rfind(L"load ", 0) == 0; }),
              1);

    select(L"linkman_opt2");
    EXPECT_NE(page().chat_log(), nullptr);
    EXPECT_EQ(page().share_space(), nullptr);
    // Another page of the right-hand area: the tribe page lets its option pages go, and shows
    // the tribe again on its summary.
    home()->show_page(L"", page_initial);
    EXPECT_EQ(page().chat_log(), nullptr);
    show(700);
    EXPECT_TRUE(on_page<UiLib::COptionUI>(L"linkman_opt1")->IsSelected());
    EXPECT_EQ(on_page<UiLib::CTabLayoutUI>(L"tab_tribe_panel")->GetCurSel(), 0);
}

// What the pop-up should offer one user. send and send_enabled concern btn_send_msg, send_other
// btn_send_msg1; send_enabled is checked only where send is true, so its value for the stranger
// counts for nothing.
struct view_case {
    const char* who;
    uint32_t user;
    bool send, send_enabled, send_other, add_friend;
};

TEST_F(TribePageTest, TheUserPopUpOffersWhatSuitsTheUserAndClosesWhenLeft) {
    qel::glb::iuser_info* friend_record = nullptr;
    ASSERT_TRUE(data().root->create_user_info(&friend_record));
    friend_record->user_id = 7001;
    friend_record->nickname->assign(L"王芳");
    data().buddy_mgr->AddFriend(7001, friend_record);
    friend_record->release();
    const view_case cases[] = {
        {"a friend", 7001, true, true, false, false},
        {"the signed-in user", kMe, true, false, false, false},
        {"a stranger", 7009, false, false, true, true},
    };
    UiLib::SetCursorPos(240, 160);
    for (const view_case& each : cases) {
        SCOPED_TRACE(each.who);
        services().view->show_user_view(std::to_wstring(each.user), L"成员");
        auto* view = dynamic_cast<dlg_user_view*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"dlg_user_view")));
        ASSERT_NE(view, nullptr);
        UiLib::CPaintManagerUI& manager = view->GetPaintManager();
        EXPECT_EQ(manager.FindControl(L"btn_send_msg")->IsVisible(), each.send);
        if (each.send) {
            EXPECT_EQ(manager.FindControl(L"btn_send_msg")->IsEnabled(), each.send_enabled);
        }
        EXPECT_EQ(manager.FindControl(L"btn_send_msg1")->IsVisible(), each.send_other);
        EXPECT_EQ(manager.FindControl(L"btn_add_friend")->IsVisible(), each.add_friend);
        view->Close();
        // The next round looks the pop-up up by the same name, so the closing one has to be gone
        // first or it would be found again.
        ASSERT_TRUE(uitest::pump_until([] { return !UiLib::FindWindow(L"dlg_user_view"); }));
    }

    // The stranger's buttons reach the card, the call, the chat and the friend search.
    services().view->show_user_view(L"7009", L"成员");
    auto* view = dynamic_cast<dlg_user_view*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"dlg_user_view")));
    ASSERT_NE(view, nullptr);
    record_.lines.clear();
    for (const wchar_t* button : {L"btn_user_info", L"btn_call", L"btn_send_msg1", L"btn_add_friend"})
        view->GetPaintManager().FindControl(button)->Activate();
    EXPECT_EQ(record_.lines, (std::vector<std::string>{"show_user_card 7009 0", "voice_call 7009", "OpenChat 0 7009 0 0",
                                                       "show_search_buddy 7009"}));
    // A face of another user changes nothing; the user's own face shows.
    UiLib::CControlUI* face = view->GetPaintManager().FindControl(L"user_face");
    const std::wstring before = face->GetBkImage().str();
    auto* other = new qel::kx::str_impl(L"/tmp/other.png");
    qel::kx::event_param param;
    param.obj1 = other;
    send(21236, 7001, reinterpret_cast<intptr_t>(other), &param);
    EXPECT_EQ(face->GetBkImage().str(), before);

    // Another window becoming active closes the pop-up.
    window_->ShowWindow(true, true);
    EXPECT_TRUE(uitest::pump_until([] { return !UiLib::FindWindow(L"dlg_user_view"); }));
}

}  // namespace
