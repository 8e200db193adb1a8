// The business-notice and page-authority facades of the signed-in bridge against the loopback
// service: the method each operation reaches, the event each answer posts, and the duplicate
// check while a request is held.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <peers/loopback/account_services.h>
#include <peers/loopback/notification_service.h>

#include "bridge_sign_in.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/pub/iim_authority.h"
#include "interface/pub/iim_biz_notify.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;
using qel::pub::IImBizNotify;

// One operation: the service method it reaches, the argument the service sees, and its events
// (0: none).
struct NoticeCase {
    const char* method;
    std::function<uint32_t(IImBizNotify&)> call;
    const char* argument;
    int32_t succeeded, failed;
    // The code the events carry as wparam and first object; none (wparam 0) for the requests
    // without a code.
    const wchar_t* code = nullptr;
};

// What an answer's event carries: the request's code as a text, or nothing.
void expectCarries(const bridge_test::HostEvent& event, const wchar_t* code) {
    if (!code) {
        EXPECT_EQ(event.wparam, 0);
        return;
    }
    ASSERT_NE(event.obj1, nullptr);
    EXPECT_EQ(event.wparam, reinterpret_cast<intptr_t>(event.obj1.get()));
    EXPECT_STREQ(static_cast<qel::kx::istr*>(event.obj1.get())->c_str(), code);
}

class NoticeRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(signedIn_.signedIn);
        ASSERT_NE(notify_, nullptr);
        namespace rpc = loopback::notification_rpc;
        rpc::BizGroup group;
        group.groupCode = "g1";
        loopback::store_biz_group(bridge_.store(), group);
        rpc::BizType type;
        type.typeCode = "t1";
        type.bizGroupCode = "g1";
        loopback::store_biz_type(bridge_.store(), type);
        rpc::EventTemplate eventTemplate;
        eventTemplate.eventCode = "e1";
        eventTemplate.bizTypeCode = "t1";
        loopback::store_event_template(bridge_.store(), eventTemplate);
        rpc::BizTemplate bizTemplate;
        bizTemplate.templateCode = "b1";
        bizTemplate.bizTypeCode = "t1";
        loopback::store_biz_template(bridge_.store(), bizTemplate);
    }

    // Issues the call and waits for its completion; the business-notice events it posted (the
    // signed-in SDK's own pushes, such as the session list, may post others meanwhile).
    // `expected` (0: none) is awaited: the handler posts after completing the request.
    std::vector<bridge_test::HostEvent> answerOf(const NoticeCase& c, int32_t expected) {
        bridge_.host().clear_events();
        const uint32_t id = c.call(*notify_);
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(bridge_.wait_for_completion(id));
        if (expected != 0) {
            EXPECT_TRUE(bridge_.host().wait_for_event(expected));
        }
        std::vector<bridge_test::HostEvent> events = bridge_.host().events();
        std::erase_if(events, [](const bridge_test::HostEvent& e) {
            return e.id < qel::kx::events::EVT_GET_NOTIFICATIONS_SUCCESS ||
                   e.id > qel::kx::events::EVT_GET_EVENT_TEMPLATE_FAILED;
        });
        return events;
    }

    bridge_test::SignedInBridge& signedIn_ = bridge_test::SignedIn();
    BridgeFixture& bridge_ = signedIn_.bridge;
    IImBizNotify* notify_ = bridge_.facade<IImBizNotify>(L"IImBizNotify");
};

TEST_F(NoticeRoundTrip, EachOperationReachesItsMethodAndPostsItsSuccessOrFailure) {
    using N = IImBizNotify;
    const NoticeCase cases[] = {
        {"getNotifications", [](N& n) { return n.GetNotifications(); }, "", 24276, 24277},
        {"getBizGroup", [](N& n) { return n.GetBizGroup(L"g1"); }, "groupCode=g1", 24286, 24287, L"g1"},
        {"getBizGroups", [](N& n) { return n.GetBizGroups(); }, "", 24278, 24279},
        {"getBizType", [](N& n) { return n.GetBizType(L"t1"); }, "typeCode=t1", 24288, 24289, L"t1"},
        {"getBizTypes", [](N& n) { return n.GetBizTypes(); }, "", 24280, 24281},
        {"getBizTypesByGroup", [](N& n) { return n.GetBizTypesByGroup(L"g1"); }, "groupCode=g1", 0, 0},
        {"getEventTemplate", [](N& n) { return n.GetEventTemplate(L"e1"); }, "eventCode=e1", 24292, 24293,
         L"e1"},
        {"getEventTemplates", [](N& n) { return n.GetEventTemplates(L"t1"); }, "bizTypeCode=t1", 24284, 24285,
         L"t1"},
        {"getBizTemplate", [](N& n) { return n.GetBizTemplate(L"b1"); }, "templateCode=b1", 24290, 24291,
         L"b1"},
        {"getBizTemplates", [](N& n) { return n.GetBizTemplates(L"t1"); }, "bizTypeCode=t1", 24282, 24283,
         L"t1"},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.method);
        const std::size_t calls = bridge_.store().calls_of(c.method).size();
        auto events = answerOf(c, c.succeeded);
        const auto made = bridge_.store().calls_of(c.method);
        ASSERT_EQ(made.size(), calls + 1);
        EXPECT_EQ(made.back().arguments.rfind(c.argument, 0), 0u) << made.back().arguments;
        if (c.succeeded == 0) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].id, c.succeeded);
            expectCarries(events[0], c.code);
        }

        bridge_.store().refuse(c.method, {500, "down"});
        events = answerOf(c, c.failed);
        bridge_.store().allow(c.method);
        if (c.failed == 0) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].id, c.failed);
            expectCarries(events[0], c.code);
        }
    }
}

TEST_F(NoticeRoundTrip, AnEqualRequestWhileTheFirstIsHeldIsThatRequest) {
    bridge_.rpc().set_reply_delay(loopback::kHeldReplies);
    const std::size_t calls = bridge_.store().calls_of("getEventTemplates").size();
    const uint32_t first = notify_->GetEventTemplates(L"t1");
    const uint32_t second = notify_->GetEventTemplates(L"t1");
    const uint32_t other = notify_->GetEventTemplates(L"t2");
    EXPECT_NE(first, 0u);
    EXPECT_EQ(second, first);
    EXPECT_NE(other, first);
    EXPECT_EQ(bridge_.host().log().count(
                  L"BizNotify::GetEventTemplates already exists in the request list. reqid: " +
                  std::to_wstring(first)),
              1);
    bridge_.rpc().set_reply_delay(0ms);
    ASSERT_TRUE(bridge_.wait_for_completion(first));
    ASSERT_TRUE(bridge_.wait_for_completion(other));
    EXPECT_EQ(bridge_.store().calls_of("getEventTemplates").size(), calls + 2);
    // Once answered, the same call is a new request.
    const uint32_t again = notify_->GetEventTemplates(L"t1");
    EXPECT_NE(again, first);
    EXPECT_TRUE(bridge_.wait_for_completion(again));
}

TEST(AuthorityRoundTrip, TwoPageTokensAreTwoRequestsEachAnswered) {
    bridge_test::SignedInBridge& signedIn = bridge_test::SignedIn();
    ASSERT_TRUE(signedIn.signedIn);
    BridgeFixture& bridge = signedIn.bridge;
    auto* authority = bridge.facade<qel::pub::IImAuthority>(L"IImAuthority");
    ASSERT_NE(authority, nullptr);
    loopback::authority_rpc::OpenJssdkResult grant;
    grant.resultcode = 200;
    grant.resultmsg = "granted";
    grant.jssdkToken = "page-token-one";
    loopback::store_page_token(bridge.store(), grant);

    bridge.host().clear_events();
    bridge.clear_statebank_journal();
    const std::size_t calls = bridge.store().calls_of("getOpenJssdkAuthorityByToken").size();
    const uint32_t granted = authority->GetOpenJssdkAuthorityByToken(L"page-token-one");
    const uint32_t unknown = authority->GetOpenJssdkAuthorityByToken(L"page-token-two");
    EXPECT_NE(granted, unknown);
    // The handlers post and file after their completion lines: read once both have returned.
    ASSERT_TRUE(bridge.wait_for_handler_return(granted));
    ASSERT_TRUE(bridge.wait_for_handler_return(unknown));
    EXPECT_EQ(bridge.store().calls_of("getOpenJssdkAuthorityByToken").size(), calls + 2);
    // Each answer names its request and carries its code; the grant is filed under its token and
    // the refused token erased.
    const auto answers = bridge.host().events(24374);
    ASSERT_EQ(answers.size(), 2u);
    std::map<intptr_t, intptr_t> codes{{answers[0].wparam, answers[0].lparam},
                                       {answers[1].wparam, answers[1].lparam}};
    EXPECT_EQ(codes, (std::map<intptr_t, intptr_t>{{granted, 200}, {unknown, 404}}));
    const auto journal = bridge.statebank_journal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), L"add_jssdk_token(page-token-one)"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), L"erase_jssdk_token(page-token-two)"), journal.end());
    EXPECT_EQ(bridge.host().log().count(L"page-token"), 0);
}

}  // namespace
