// The friend request row answered through the bridge's own friend facade at the loopback friend
// service, which answers the accept and refuse calls with the code a test sets.
#include <peers/loopback/friend_service.h>

#include "group_card_fixture.h"
#include "interface/container_impl.h"
#include "interface/pub/iimfriend.h"
#include "popkit/auth/auth_msg_panel.h"
#include "popkit/auth/auth_rows.h"
#include "test_notice.h"

namespace {

using group_card_test::GroupCardTest;
namespace ev = qel::kx::events;

// One store for the whole process, made on first use. The installed service and the tests share
// it, so what a test sets here decides the service's answers.
std::shared_ptr<loopback::ServiceStore>& friend_calls() {
    static auto store = std::make_shared<loopback::ServiceStore>();
    return store;
}

class AuthAnswers : public GroupCardTest {
protected:
    static void SetUpTestSuite() {
        GroupCardTest::SetUpTestSuite();
        // A suite's set-up can run again in one process, as with gtest's repeat option. The base
        // set-up runs each time, but the service is installed once.
        static bool ready = false;
        if (ready) return;
        ready = true;
        bridge_test::BridgeFixture& bridge = bridge_test::SignedIn().bridge;
        loopback::install_friend_service(bridge.rpc(), friend_calls());
        // The rows' clicks reach the loopback service through this shared entry, so it is set
        // before a panel is made.
        qel::popkit::services().friends = bridge.facade<qel::pub::IImFriend>(L"IImFriend");
    }
    void SetUp() override {
        GroupCardTest::SetUp();
        // The store outlives each test; clearing it keeps earlier tests' calls out of calls_of.
        friend_calls()->clear();
        ASSERT_NE(window->Create(nullptr, L"auth", 0, 0), nullptr);
        window->ResizeClient(560, 420);
        panels = std::make_unique<qel::popkit::panel_auth_msg_impl>();
        ASSERT_NE(panels->create_panel(L"picker", window.get()), nullptr);
        // create_panel's result is checked only for null; the typed panel is looked up in the
        // window under the same name, so both places must use "picker".
        panel = dynamic_cast<qel::popkit::dlg_auth_msg_panel*>(window->GetVirtualWindow(L"picker"));
        ASSERT_NE(panel, nullptr);
        panel->ShowCurrSel(L"friend");
    }
    void TearDown() override {
        // The panel leaves its window first.
        panels.reset();
        GroupCardTest::TearDown();
    }
    // A pending application of 10002 with its application code.
    qel::popkit::UIAuthItem* push_application(const std::wstring& id, const std::wstring& code) {
        // The code travels in the notice's JSON and has to come back as the argument of the accept
        // or refuse call, which is how the tests tie a call to its row.
        return push(
            L"friend", 3, id,
            L"{\"userNumber\":10002,\"nickName\":\"王芳\",\"applicationContent\":\"你好\",\"applyCode\":\"" +
                code + L"\"}");
    }
    // The row of notice `id` of `kind` and `status` pushed with `data`.
    qel::popkit::UIAuthItem* push(const wchar_t* kind, int32_t status, const std::wstring& id,
                                  const std::wstring& data) {
        // Both objects pass through SendEvent as plain numbers, which keep nothing alive, so this
        // function holds its references until the call is back and releases them only then.
        auto* notice = new popkit_test::test_notice(status, data.c_str(), id.c_str(), kind);
        auto* replaced = new qel::kx::ivec_str_impl;
        qel::popkit::module_event_center().SendEvent(
            ev::EVT_EVENT_NOTICE_MSG, reinterpret_cast<UiLib::WPARAM>(notice),
            reinterpret_cast<UiLib::LPARAM>(static_cast<qel::kx::ivec_str*>(replaced)));
        notice->release();
        replaced->release();
        // The row is looked for only after the panel has worked off the notice.
        settle();
        for (int i = 0; i < panel->list()->GetCount(); ++i) {
            auto* row = dynamic_cast<qel::popkit::UIAuthItem*>(panel->list()->GetItemAt(i));
            // An item may be no auth row, or a row without a record, so both are checked before
            // the id. The first match wins, which is why each case uses an id of its own.
            if (row && row->record() && row->record()->msgId == id) return row;
        }
        // Null when the shown list has no such row, for instance with another kind's list
        // selected; callers assert on it.
        return nullptr;
    }

    // Clicks the row's accept or refuse and hands on the service's `answer` event once it came.
    void answer_row(qel::popkit::UIAuthItem* row, bool accept, int32_t answer) {
        // Taken before the click, so that an answer to an earlier case is not mistaken for this
        // one.
        const size_t before = events_of(answer);
        // Searched from the row and not from the window, as the rows share these control names.
        window->manager().SendNotify(row->FindControl(accept ? L"btn_agree" : L"btn_reject"), L"click");
        settle();
        deliver(answer, before);
        // Lets the row take up the delivered answer before result_of reads its label.
        settle();
    }
    static std::wstring result_of(qel::popkit::UIAuthItem* row) {
        return row->FindControl(L"lbl_result")->GetText().GetData();
    }

    // Owns the panel's implementation; `panel` below is only borrowed and must not be used once
    // TearDown has reset this.
    std::unique_ptr<qel::popkit::panel_auth_msg_impl> panels;
    qel::popkit::dlg_auth_msg_panel* panel = nullptr;
};

// The label follows the service's code and not just success or failure: accepting with 1806 is
// refused by the service and still shows result_agree, while 1803 shows result_expired.
TEST_F(AuthAnswers, TheServicesCodeSettlesTheFriendRow) {
    const struct {
        bool accept;
        int32_t code;  // 0: the service agrees (200)
        const wchar_t* result;
    } cases[] = {
        {true, 0, L"result_agree"},   {true, 1806, L"result_agree"},   {true, 1803, L"result_expired"},
        {false, 0, L"result_reject"}, {false, 1807, L"result_reject"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string method = c.accept ? "acceptUserApplyFriend" : "refuseUserApplyFriend";
        const int32_t answer =
            c.accept ? ev::EVT_ACCEPT_FRIEND_APPLY_RESULT : ev::EVT_REFUSE_FRIEND_APPLY_RESULT;
        // Lifts a refusal an earlier case may have set for the same method, so that a case with
        // code 0 is really agreed to.
        friend_calls()->allow(method);
        if (c.code) friend_calls()->refuse(method, {c.code, "服务拒绝"});
        // `n` is raised in the first declarator, which is complete before the second begins, so
        // both strings carry the same number: apply-1 goes with code-1.
        const std::wstring id = L"apply-" + std::to_wstring(++n), code = L"code-" + std::to_wstring(n);
        qel::popkit::UIAuthItem* row = push_application(id, code);
        ASSERT_NE(row, nullptr) << n;
        answer_row(row, c.accept, answer);
        const auto calls = friend_calls()->calls_of(method);
        ASSERT_FALSE(calls.empty()) << n;
        // The last call is this case's, as earlier cases may have used the same method. Narrowing
        // character by character is enough because the code is plain ASCII.
        EXPECT_NE(calls.back().arguments.find("applyCode=" + std::string(code.begin(), code.end())),
                  std::string::npos)
            << calls.back().arguments;
        // Compared with the language table's text for the key, so the test holds whatever the
        // wording is.
        EXPECT_EQ(result_of(row), UiLib::CLanguageUI::GetString(L"auth_msg", c.result).GetData()) << n;
        EXPECT_TRUE(row->FindControl(L"lbl_result")->IsVisible()) << n;
    }
}

// The code can even overrule the button: accepting application 102 with 1537 ends as
// result_reject, and refusing it with 1536 as result_agree.
TEST_F(AuthAnswers, TheGroupServicesCodeSettlesTheGroupRowByItsTable) {
    // Made before the rows, since each notice names this group through card_group().
    make_group(0, {{group_card_test::kMe, 2}, {10003, 0}});
    // push looks only through panel->list(), so the group list has to be the selected one.
    panel->ShowCurrSel(L"group");
    const struct {
        int32_t status;  // 102 an application to my group, 103 an invitation
        bool accept;
        int32_t code;  // 0: the service agrees (200)
        const wchar_t* result;
    } cases[] = {
        {102, true, 0, L"result_agree"},      {102, true, 1537, L"result_reject"},
        {102, false, 1536, L"result_agree"},  {103, true, 0, L"result_agree"},
        {103, true, 1548, L"result_expired"}, {103, false, 0, L"result_reject"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The status decides three things together, which must match: the service method, the
        // answer event and the JSON key of the code.
        const bool apply = c.status == 102;
        // Status 102 accepted gives "acceptUserApplyGroup", 103 refused gives
        // "refuseGroupInviteUser".
        const std::string method =
            std::string(c.accept ? "accept" : "refuse") + (apply ? "UserApplyGroup" : "GroupInviteUser");
        const int32_t answer =
            apply ? (c.accept ? ev::EVT_ACCEPT_GROUP_APPLY_RESULT : ev::EVT_REFUSE_GROUP_APPLY_RESULT)
                  : (c.accept ? ev::EVT_ACCEPT_GROUP_INVITE_RESULT : ev::EVT_REFUSE_GROUP_INVITE_RESULT);
        group_card_test::group_calls()->allow(method);
        if (c.code) group_card_test::group_calls()->refuse(method, {c.code, "服务拒绝"});
        const std::wstring id = L"group-" + std::to_wstring(++n), code = L"code-" + std::to_wstring(n);
        const std::wstring data = L"{\"groupNumber\":" + std::to_wstring(group_card_test::card_group()) +
                                  L",\"groupName\":\"测试群\",\"userNumber\":10003,\"nickName\":\"李娜\",\"" +
                                  (apply ? L"applyCode" : L"invitationCode") + L"\":\"" + code + L"\"}";
        qel::popkit::UIAuthItem* row = push(L"group", c.status, id, data);
        ASSERT_NE(row, nullptr) << n;
        answer_row(row, c.accept, answer);
        const auto calls = group_card_test::group_calls()->calls_of(method);
        ASSERT_FALSE(calls.empty()) << n;
        // Only the value is searched for, as its key differs between application and invitation.
        // With six cases, code-1 cannot match inside a code-10.
        EXPECT_NE(calls.back().arguments.find(std::string(code.begin(), code.end())), std::string::npos)
            << calls.back().arguments;
        EXPECT_EQ(result_of(row), UiLib::CLanguageUI::GetString(L"auth_msg", c.result).GetData()) << n;
    }
}

TEST_F(AuthAnswers, TheEnterpriseServicesCodeSettlesTheEnterpriseRowByItsTable) {
    // This is the signed-in bridge's own store, not one installed for these tests, and SetUp does
    // not clear it.
    loopback::ServiceStore& service = bridge_test::SignedIn().bridge.store();
    panel->ShowCurrSel(L"enter");
    const struct {
        int32_t status;  // 202 an application to my enterprise, 203 an invitation
        bool accept;
        int32_t code;  // 0: the service agrees (200)
        const wchar_t* result;
    } cases[] = {
        {202, true, 0, L"result_agree"},    {202, false, 1222, L"result_agree"},
        {203, true, 1218, L"result_agree"}, {203, true, 1217, L"result_expired"},
        {203, false, 0, L"result_reject"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const bool apply = c.status == 202;
        // Status 202 accepted gives "acceptUserJoin", 203 refused gives "refuseEnterInvite".
        const std::string method =
            std::string(c.accept ? "accept" : "refuse") + (apply ? "UserJoin" : "EnterInvite");
        const int32_t answer =
            apply ? (c.accept ? ev::EVT_ACCEPT_ENT_JOIN_RESULT : ev::EVT_REFUSE_ENT_JOIN_RESULT)
                  : (c.accept ? ev::EVT_ACCEPT_ENT_INVITE_RESULT : ev::EVT_REFUSE_ENT_INVITE_RESULT);
        service.allow(method);
        if (c.code) service.refuse(method, {c.code, "服务拒绝"});
        const std::wstring id = L"enter-" + std::to_wstring(++n), code = L"code-" + std::to_wstring(n);
        const std::wstring data =
            L"{\"enterId\":" + std::to_wstring(popkit_test::kOwnEnt) +
            L",\"enterName\":\"示例贸易\",\"userNumber\":10004,\"nickName\":\"刘洋\",\"" +
            (apply ? L"applyCode" : L"invitationCode") + L"\":\"" + code + L"\"}";
        qel::popkit::UIAuthItem* row = push(L"enter", c.status, id, data);
        ASSERT_NE(row, nullptr) << n;
        answer_row(row, c.accept, answer);
        // Taken back at once, because the store is shared and outlives this test: a refusal left
        // here would answer later callers of the method. The recorded calls remain, as the next
        // lines read them.
        service.allow(method);
        const auto calls = service.calls_of(method);
        ASSERT_FALSE(calls.empty()) << n;
        EXPECT_NE(calls.back().arguments.find(std::string(code.begin(), code.end())), std::string::npos)
            << calls.back().arguments;
        EXPECT_EQ(result_of(row), UiLib::CLanguageUI::GetString(L"auth_msg", c.result).GetData()) << n;
    }
}

}  // namespace
