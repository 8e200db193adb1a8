// The helper, session and presence facades of svcbridge.dll in the signed-in bridge fixture,
// against the loopback service's long connection.
#include <gtest/gtest.h>
#include <proto/BaseDefine.pb.h>
#include <proto/GetStatusRequest.pb.h>

#include "bridge_sign_in.h"
#include "interface/pub/ihelper.h"
#include "interface/pub/ipubsession.h"
#include "interface/pub/ipubstatus.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;

class SessionStatusRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(signedIn.signedIn);
        ASSERT_NE(session, nullptr);
        ASSERT_NE(status, nullptr);
        ASSERT_NE(helper, nullptr);
    }
    void TearDown() override {
        lc.set_reply_delay(proto::CID_ContactMaintain, 0ms);
        lc.set_reply_delay(proto::CID_GetUserStatus, 0ms);
    }
    size_t receivedOf(uint16_t command) const {
        size_t count = 0;
        for (const auto& record : lc.records())
            if (record.direction == loopback::LcRecord::Direction::received && record.command == command &&
                !record.response)
                ++count;
        return count;
    }
    bool completedWith(uint32_t id, const std::wstring& outcome) {
        return bridge.wait_for_completion(id) && bridge.host().log().count(outcome) == 1;
    }

    bridge_test::SignedInBridge& signedIn = bridge_test::SignedIn();
    BridgeFixture& bridge = signedIn.bridge;
    loopback::LongConnectionService& lc = signedIn.lc;
    qel::pub::IPubSession* session = bridge.facade<qel::pub::IPubSession>(L"IPubSession");
    qel::pub::IPubStatus* status = bridge.facade<qel::pub::IPubStatus>(L"IPubStatus");
    qel::pub::IHelper* helper = bridge.facade<qel::pub::IHelper>(L"IHelper");
};

TEST_F(SessionStatusRoundTrip, ClearingAllBadgesTwiceIsOneRequestAndNotifiesOnlyWhenAsked) {
    lc.set_reply_delay(proto::CID_ContactMaintain, loopback::kHeldReplies);
    const size_t before = receivedOf(proto::CID_ContactMaintain);
    const uint32_t first = session->SessionClearAllBadge(true);
    const uint32_t second = session->SessionClearAllBadge(true);
    ASSERT_NE(first, 0u);
    // The SDK folds the second into the pending one; the bridge filed both under that id.
    EXPECT_EQ(second, first);
    lc.set_reply_delay(proto::CID_ContactMaintain, 0ms);
    ASSERT_TRUE(bridge.wait_for_completion(first));
    EXPECT_EQ(receivedOf(proto::CID_ContactMaintain), before + 1);
    // The notice follows the completion's line, from the result's handler.
    EXPECT_TRUE(bridge.host().wait_for_event(24224));
    EXPECT_EQ(bridge.host().events(24224).size(), 1u);

    const uint32_t silent = session->SessionClearAllBadge(false);
    ASSERT_NE(silent, 0u);
    ASSERT_TRUE(bridge.wait_for_completion(silent));
    EXPECT_EQ(bridge.host().events(24224).size(), 1u);
}

TEST_F(SessionStatusRoundTrip, TheSameUsersInAnotherOrderAreTwoBridgeRequestsButOneAtTheService) {
    lc.set_reply_delay(proto::CID_GetUserStatus, loopback::kHeldReplies);
    const size_t before = receivedOf(proto::CID_GetUserStatus);
    const uint32_t first = status->GetUsersStatus({1, 2});
    const uint32_t second = status->GetUsersStatus({2, 1});
    ASSERT_NE(first, 0u);
    EXPECT_EQ(second, first);
    lc.set_reply_delay(proto::CID_GetUserStatus, 0ms);
    ASSERT_TRUE(bridge.wait_for_completion(first));
    ASSERT_EQ(receivedOf(proto::CID_GetUserStatus), before + 1);
    proto::GetStatusRequest sent;
    for (const auto& record : lc.records())
        if (record.direction == loopback::LcRecord::Direction::received &&
            record.command == proto::CID_GetUserStatus && !record.response) {
            ASSERT_TRUE(record.read(sent));
        }
    EXPECT_EQ(std::vector<uint32_t>(sent.user_ids().begin(), sent.user_ids().end()),
              (std::vector<uint32_t>{1, 2}));
}

TEST_F(SessionStatusRoundTrip, CancellingRequestZeroLeavesAPendingRequestItsAnswerAndItsIdCancelsIt) {
    lc.set_reply_delay(proto::CID_GetUserStatus, loopback::kHeldReplies);
    const uint32_t kept = status->GetUserStatus(31);
    ASSERT_NE(kept, 0u);
    helper->CancelService(0);
    lc.set_reply_delay(proto::CID_GetUserStatus, 0ms);
    EXPECT_TRUE(
        completedWith(kept, L"StatusHandler::OnGetUserStatus success. reqid: " + std::to_wstring(kept)));
    EXPECT_EQ(bridge.host().log().count(L"CancelService reqid=0 ignored"), 1);

    lc.set_reply_delay(proto::CID_GetUserStatus, loopback::kHeldReplies);
    const uint32_t cancelled = status->GetUserStatus(32);
    ASSERT_NE(cancelled, 0u);
    helper->CancelService(cancelled);
    EXPECT_TRUE(completedWith(cancelled, L"StatusHandler::OnGetUserStatus failed!!! reqid: " +
                                             std::to_wstring(cancelled) + L", resultcode: 60002"));
}

}  // namespace
