// The authorisation request panel in a window of its own over a recording notice centre: nothing
// before the first type, pages and pushes newest first, duplicates and replaced ids, batches
// judged by their first notice, deletion, paging from the bottom row's time, and the friend row's
// states and ignore.
#include <gtest/gtest.h>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <uilib/tab_layout.h>
#include <uilib/virtual_window.h>
#include <uilib/window_impl_base.h>
#include <uitest/ui_driver.h>

#include "fake_host.h"
#include "fake_notice_center.h"
#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/module_ids.h"
#include "interface/pub/enter_op_result.h"
#include "interface/pub/friend_op_result.h"
#include "interface/pub/igroup_op_result.h"
#include "popkit/auth/auth_msg_panel.h"
#include "popkit/auth/auth_rows.h"
#include "popkit/plugin_services.h"
#include "test_notice.h"
#include "test_folders.h"

namespace {

using namespace qel::popkit;
using popkit_test::test_notice;
namespace ev = qel::kx::events;

// The initialiser runs before main, so the language tables are in place before the first test
// reads a label. The comma operator drops the call's own result and leaves true.
const bool kAuthPanelTexts =
    (UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052"), true);

// Keeps each call as one string, its arguments joined by blanks, so a test can compare a whole
// call history at once: GetEventNotices(L"friend", -1) is kept as "friend -1". No call sends
// notices back; a page reaches the panel only when a test calls push_batch.
class recording_notices : public fake_notices::notice_center {
public:
    bool GetEventNotices(const wchar_t* code, int64_t time) override {
        asked.push_back(std::wstring(code) + L" " + std::to_wstring(time));
        // The call is recorded before the code is judged, so a request with an empty code answers
        // false and still leaves " -1" in the list.
        return code && *code;
    }
    bool UpdateEventStatus(const wchar_t* code, const wchar_t* id, int32_t status) override {
        updated.push_back(std::wstring(code) + L" " + id + L" " + std::to_wstring(status));
        return true;
    }
    bool DelEvent(const wchar_t* code, const wchar_t* id) override {
        deleted.push_back(std::wstring(code) + L" " + id);
        return true;
    }
    std::vector<std::wstring> asked, updated, deleted;
};

// Any interface, answering for the IM facade the panel asks before it deletes.
class some_facade : public qel::kx::interface_base {
public:
    // The fixture owns the facade as a plain member, so a release must not delete it.
    void release() override {}
    const wchar_t* name() override { return L"IImIm"; }
    bool query_interface(void**, const wchar_t*) override { return false; }
};

// The window the panel lives in: a real window for layout, clicks and mouse moves, and at the same
// time the virtual window base under which the panel is registered by name.
class host_window : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase {
public:
    host_window() : VirtualWindowBase(&m_PaintManager, this) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return L"auth_host_window"; }
    // Returns the skin's XML itself instead of a file name. The layout's name must stay equal to
    // the one given to create_panel and GetVirtualWindow in SetUp, or the panel finds no place.
    UiLib::CDuiString GetSkinFile() override {
        return L"<Window size=\"560,420\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" default=\"true\"/>"
               L"<VerticalLayout name=\"auth_msg_panel\"/></Window>";
    }
};

class AuthPanel : public ::testing::Test {
protected:
    // The services are filled in before the panel is made, because the panel asks the notice
    // centre for a page while it is being created: the first test finds that request without
    // having chosen a type.
    void SetUp() override {
        UiLib::Dispatcher::GetMainThreadId();
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        *data_.notice_center.out() = &notices_;
        // Answers for one facade, IImIm of the svcbridge module, and reports the rest as absent.
        // Deleting a row therefore works here, while agreeing to a friend request finds no facade
        // to call.
        host_.set_finder([this](void** out, const std::wstring& module, const std::wstring& name) {
            if (module != qel::kx::module_ids::svcbridge || name != L"IImIm") return false;
            *out = static_cast<qel::kx::interface_base*>(&im_);
            return true;
        });
        services().host = &host_;
        services().global_data = &data_;
        ASSERT_NE(window_.Create(nullptr, L"auth", 0, 0), nullptr);
        window_.ResizeClient(560, 420);
        ASSERT_NE(interface_.create_panel(L"auth_msg_panel", &window_), nullptr);
        // The panel is fetched back by its name and cast to its own class, since the tests read
        // its records and its list directly.
        panel_ = dynamic_cast<dlg_auth_msg_panel*>(window_.GetVirtualWindow(L"auth_msg_panel"));
        ASSERT_NE(panel_, nullptr);
    }
    // services() outlives the fixture while host_ and data_ do not, so the pointers are cleared
    // before the members are destroyed; otherwise the next user of services() would find dangling
    // ones.
    void TearDown() override {
        *data_.notice_center.out() = nullptr;
        services().host = nullptr;
        services().global_data = nullptr;
    }
    // A page (or push) of notices, as the notice centre sends it.
    static void push_batch(std::vector<test_notice*> notices, std::vector<std::wstring> replaced = {}) {
        // The vectors belong to this function until the two releases below. The tests read the
        // panel as soon as this returns, so they count on the event being handled within
        // SendEvent.
        auto* batch = new qel::kx::ivec_dll_impl;
        for (test_notice* notice : notices) batch->push_back(notice);
        auto* ids = new qel::kx::ivec_str_impl;
        for (const auto& id : replaced) ids->push_back(id.c_str());
        // The ids are converted to the interface type before the reinterpret_cast, which adjusts
        // no address; the receiver gets a bare integer and can only turn it back into the type
        // agreed for the event.
        module_event_center().SendEvent(
            ev::EVT_EVENT_NOTICE_MSGS, reinterpret_cast<UiLib::WPARAM>(batch),
            reinterpret_cast<UiLib::LPARAM>(static_cast<qel::kx::ivec_str*>(ids)));
        batch->release();
        ids->release();
    }
    // The requests made here share the user 10002 and the same text and differ in id, time, status
    // and kind. Status 3 is a friend request still waiting for an answer.
    static test_notice* request(const wchar_t* id, int64_t sent, int32_t status = 3,
                                const wchar_t* kind = L"friend") {
        return new test_notice(
            status, LR"({"userNumber":10002,"nickName":"王芳","applicationContent":"你好","applyCode":"A"})",
            id, kind, sent);
    }
    // Reads the ids in the order of the panel's records, so one comparison checks both which
    // notices are kept and how they are sorted.
    std::vector<std::wstring> shown() const {
        std::vector<std::wstring> ids;
        for (const auto& record : panel_->records()) ids.push_back(record->msgId);
        return ids;
    }

    // Members are destroyed in reverse order: the panel object and the window go first, while the
    // notice centre, the facade and the host they were given are still alive.
    fake_host host_;
    some_facade im_;
    recording_notices notices_;
    qel::kx::statebank_wrapper data_;
    host_window window_;
    panel_auth_msg_impl interface_;
    dlg_auth_msg_panel* panel_ = nullptr;
};

TEST_F(AuthPanel, NothingShowsBeforeTheFirstType) {
    push_batch({request(L"m1", 10)});
    EXPECT_TRUE(shown().empty());
    // The recorded string starts with a blank because the code before it is empty. The time -1 is
    // what the panel sends when it asks for a first page.
    EXPECT_EQ(notices_.asked, std::vector<std::wstring>{L" -1"}) << "the first page, of no type";
}

// One long sequence on the same panel: each step starts from the rows the step before has left, so
// the steps cannot be reordered alone.
TEST_F(AuthPanel, PagesAndPushesShowNewestFirstWithoutDuplicates) {
    interface_.show_curr_sel(L"friend");
    EXPECT_EQ(notices_.asked.back(), L"friend -1");
    // Sent out of order, with the times 10, 30, 20 and 20. They are shown as 30, 20, 20, 10, and
    // the two of equal time keep the order in which they arrived.
    push_batch({request(L"old", 10), request(L"new", 30), request(L"tie-a", 20), request(L"tie-b", 20)});
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"new", L"tie-a", L"tie-b", L"old"}));
    // "new" is already shown and is skipped, "newer" with time 40 goes to the top, and the
    // replaced id "old" loses its row. Four rows less one plus one is four again.
    push_batch({request(L"new", 30), request(L"newer", 40)}, {L"old"});
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"newer", L"new", L"tie-a", L"tie-b"}))
        << "a duplicate adds nothing";
    // The first notice is a group's while friend requests are shown, so the whole batch is
    // dropped, including f9, which is a friend request and the newest of all.
    push_batch({request(L"g1", 50, 102, L"group"), request(L"f9", 60)});
    EXPECT_EQ(shown().size(), 4u) << "a batch is judged by its first notice";
    // The bottom row is now tie-b with time 20, and that time is passed on as the point to page
    // from.
    panel_->add_auth_item();
    EXPECT_EQ(notices_.asked.back(), L"friend 20") << "paging from the bottom row's time";
    interface_.show_curr_sel(L"friend");
    EXPECT_EQ(shown().size(), 4u) << "the same type keeps the rows";
    auto* message_id = new qel::kx::str_impl;
    message_id->assign(L"unknown");
    // An id without a row changes nothing and is not passed on to the notice centre: the list of
    // deletions further down has no entry for it.
    module_event_center().SendEvent(ev::EVT_EVENT_NOTICE_DELETED, reinterpret_cast<UiLib::WPARAM>(message_id),
                                    1);
    EXPECT_EQ(shown().size(), 4u);
    message_id->assign(L"new");
    module_event_center().SendEvent(ev::EVT_EVENT_NOTICE_DELETED, reinterpret_cast<UiLib::WPARAM>(message_id),
                                    1);
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"newer", L"tie-a", L"tie-b"}));
    EXPECT_EQ(notices_.deleted, (std::vector<std::wstring>{L"friend old", L"friend new"}))
        << "replaced, then deleted";
    message_id->release();
    // Choosing another type empties the panel at once and starts again with a first page of that
    // type.
    interface_.show_curr_sel(L"group");
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(notices_.asked.back(), L"group -1");
}

TEST_F(AuthPanel, AnUnknownTypeIsSkipped) {
    interface_.show_curr_sel(L"notice");
    // The batch's kind matches the chosen type, so the type check lets it through. It stays out
    // because make_auth_record has no record for "notice" and returns null.
    push_batch({request(L"x", 10, 3, L"notice")});
    EXPECT_TRUE(shown().empty()) << "no record kind: skipped, not parsed";
}

TEST_F(AuthPanel, TheFriendRowShowsItsStateAndIgnoresLocally) {
    interface_.show_curr_sel(L"friend");
    // The times 20 and 10 put the pending request p at index 0 and the accepted one, status 4, at
    // index 1.
    push_batch({request(L"p", 20), request(L"a", 10, 4)});
    ASSERT_EQ(shown().size(), 2u);
    window_.UiLib::WindowImplBase::GetPaintManager().UpdateLayout();
    auto* pending = dynamic_cast<UIAuthItem*>(panel_->list()->GetItemAt(0));
    auto* settled = dynamic_cast<UIAuthItem*>(panel_->list()->GetItemAt(1));
    // The tab shows page 0, with the buttons, while a request waits for an answer, and page 1,
    // with the result text, once it is settled.
    const auto page = [](UIAuthItem* item) {
        return dynamic_cast<UiLib::CTabLayoutUI*>(item->FindControl(L"tab_button"))->GetCurSel();
    };
    EXPECT_EQ(page(pending), 0);
    EXPECT_EQ(page(settled), 1);
    EXPECT_EQ(settled->FindControl(L"lbl_result")->GetText(), auth_text(L"result_agree").c_str());
    EXPECT_EQ(pending->FindControl(L"lbl_name")->GetText(), L"王芳");
    // A facade that refuses the call (none here, request id 0) leaves the buttons usable.
    window_.UiLib::WindowImplBase::GetPaintManager().SendNotify(pending->FindControl(L"btn_agree"), L"click");
    EXPECT_TRUE(pending->FindControl(L"btn_agree")->IsEnabled());
    EXPECT_TRUE(pending->FindControl(L"btn_reject")->IsEnabled());
    // Ignoring settles the row on the spot: the status goes from 3 to 6 and the tab from page 0 to
    // page 1, without a call to UpdateEventStatus.
    window_.UiLib::WindowImplBase::GetPaintManager().SendNotify(pending->FindControl(L"btn_ignore"),
                                                                L"click");
    EXPECT_EQ(page(pending), 1);
    EXPECT_EQ(pending->record()->status, 6);
    EXPECT_TRUE(notices_.updated.empty()) << "a friend's ignore is not stored";
    window_.UiLib::WindowImplBase::GetPaintManager().SendNotify(settled->FindControl(L"btn_delete"),
                                                                L"click");
    EXPECT_EQ(shown(), std::vector<std::wstring>{L"p"});
}

// The row's time gives way to its delete button while the pointer is on that strip (its time,
// its filler or the button itself), and comes back once the pointer has left it.
TEST_F(AuthPanel, TheTimeGivesWayToTheDeleteButtonWhileThePointerIsOnItsStrip) {
    interface_.show_curr_sel(L"friend");
    push_batch({request(L"p", 20)});
    ASSERT_EQ(shown().size(), 1u);
    UiLib::CPaintManagerUI& manager = window_.UiLib::WindowImplBase::GetPaintManager();
    // Without a layout pass the controls have no positions yet, and the mouse would be sent to an
    // empty rectangle.
    manager.UpdateLayout();
    auto* row = dynamic_cast<UIAuthItem*>(panel_->list()->GetItemAt(0));
    ASSERT_NE(row, nullptr);
    UiLib::CControlUI* time = row->FindControl(L"lbl_time");
    UiLib::CControlUI* remove = row->FindControl(L"btn_delete");
    // Kept while the time is still visible, because the point outside the strip is worked out from
    // it later, when the label has been hidden.
    const UiLib::RECT at = time->GetPos();
    const auto centre = [](const UiLib::RECT& rc) { return UiLib::POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; };
    ASSERT_TRUE(time->IsVisible());
    uitest::mouse_at(window_, QEvent::MouseMove, centre(at));
    EXPECT_TRUE(remove->IsVisible());
    EXPECT_FALSE(time->IsVisible());
    // The button has just become visible, so it needs another layout pass before its own position
    // can be used.
    manager.UpdateLayout();
    uitest::mouse_at(window_, QEvent::MouseMove, centre(remove->GetPos()));
    EXPECT_TRUE(remove->IsVisible()) << "on the button itself";
    // Twenty pixels to the left of the label's corner and twenty above it, which is outside the
    // strip.
    uitest::mouse_at(window_, QEvent::MouseMove, UiLib::POINT{at.left - 20, at.top - 20});
    EXPECT_FALSE(remove->IsVisible());
    EXPECT_TRUE(time->IsVisible());
}

TEST_F(AuthPanel, AnswersSettleTheirOwnPendingRowsByTheCodeTables) {
    interface_.show_curr_sel(L"friend");
    // All three are from user 10002; f1 and f2 are pending with status 3, and f3 is already
    // settled with status 5.
    push_batch({request(L"f1", 30), request(L"f2", 20), request(L"f3", 10, 5)});
    auto* answer = new qel::pub::FriendOpResultImpl;
    // The answer names the user and no notice id, so it has to settle each pending request of that
    // user, here two of them.
    answer->friendNumber = 10002;
    answer->messageText.assign(L"已处理");
    // The event's first value is the service's code and its second the result object, passed as
    // its interface_base. Code 1806 in answer to an accept settles the rows as agreed, status 4.
    module_event_center().SendEvent(
        ev::EVT_ACCEPT_FRIEND_APPLY_RESULT, 1806,
        reinterpret_cast<UiLib::LPARAM>(static_cast<qel::kx::interface_base*>(answer)));
    answer->release();
    std::vector<int32_t> states;
    for (const auto& record : panel_->records()) states.push_back(record->status);
    EXPECT_EQ(states, (std::vector<int32_t>{4, 4, 5}))
        << "both pending rows of the user; the settled one stays";
    // A status is stored for each row that changed; f3 kept its 5 and causes no call.
    EXPECT_EQ(notices_.updated, (std::vector<std::wstring>{L"friend f1 4", L"friend f2 4"}));

    interface_.show_curr_sel(L"enter");
    push_batch({new test_notice(202, LR"({"enterId":7,"userNumber":5,"nickName":"张三","applyCode":"C"})",
                                L"e1", L"enter", 20)});
    auto* refused = new qel::pub::EnterOpResultImpl;
    // The user number matches the row but the enterprise is 8 and not 7, so the row must stay at
    // 202. An enterprise answer needs both numbers to match.
    refused->enterId = 8;
    refused->userNumber = 5;
    module_event_center().SendEvent(
        ev::EVT_REFUSE_ENT_JOIN_RESULT, 1222,
        reinterpret_cast<UiLib::LPARAM>(static_cast<qel::kx::interface_base*>(refused)));
    EXPECT_EQ(panel_->records().front()->status, 202) << "another enterprise's answer";
    // The same object is corrected and sent again, so the enterprise number is the one thing that
    // differs between the two events.
    refused->enterId = 7;
    module_event_center().SendEvent(
        ev::EVT_REFUSE_ENT_JOIN_RESULT, 1222,
        reinterpret_cast<UiLib::LPARAM>(static_cast<qel::kx::interface_base*>(refused)));
    refused->release();
    EXPECT_EQ(panel_->records().front()->status, 207) << "1222 to a reject settles as agreed";
    auto* row = dynamic_cast<UIAuthItem*>(panel_->list()->GetItemAt(0));
    EXPECT_EQ(row->FindControl(L"lbl_result")->GetText(), auth_text(L"result_agree").c_str());
}

TEST_F(AuthPanel, GroupIgnoreIsStoredAndEnterpriseIgnoreIsNot) {
    const wchar_t* group_data =
        LR"({"groupNumber":30301,"groupName":"项目群","userNumber":10003,"nickName":"李娜"})";
    interface_.show_curr_sel(L"group");
    // Both notices carry the same data and differ in status, so the different rows come from the
    // status alone: 102 is an application to answer, 117 a dissolved group.
    push_batch({new test_notice(102, group_data, L"g1", L"group", 20),
                new test_notice(117, group_data, L"g2", L"group", 10)});
    ASSERT_EQ(shown().size(), 2u);
    auto* pending = dynamic_cast<UIAuthItem*>(panel_->list()->GetItemAt(0));
    auto* dissolved = dynamic_cast<UIAuthItem*>(panel_->list()->GetItemAt(1));
    EXPECT_EQ(pending->FindControl(L"btn_tips_name")->GetText(), L"项目群");
    // A dissolved group has nothing to answer, and its row shows the group's name in lbl_title
    // where the pending row uses btn_tips_name.
    EXPECT_EQ(dissolved->FindControl(L"lbl_title")->GetText(), L"项目群");
    EXPECT_EQ(dissolved->FindControl(L"lbl_invite")->GetText(), auth_text(L"dissolve_tribe").c_str());
    window_.UiLib::WindowImplBase::GetPaintManager().SendNotify(pending->FindControl(L"btn_ignore"),
                                                                L"click");
    // Unlike a friend's, a group's ignore goes to the notice centre as well, with the status
    // changed from 102 to 106.
    EXPECT_EQ(notices_.updated, std::vector<std::wstring>{L"group g1 106"});

    interface_.show_curr_sel(L"enter");
    push_batch({new test_notice(203, LR"({"enterId":7,"enterName":"示例","userNumber":5,"nickName":"王五"})",
                                L"e1", L"enter", 20)});
    auto* invited = dynamic_cast<UIAuthItem*>(panel_->list()->GetItemAt(0));
    window_.UiLib::WindowImplBase::GetPaintManager().SendNotify(invited->FindControl(L"btn_ignore"),
                                                                L"click");
    EXPECT_EQ(invited->record()->status, 206);
    // The one entry is still the group's from above; the enterprise row went from 203 to 206 in
    // the panel alone.
    EXPECT_EQ(notices_.updated.size(), 1u) << "an enterprise's ignore is not stored";
}

}  // namespace
