// The request-control, session and presence facades against the loopback service: which calls
// join a pending request, what goes on the wire, cancellation and the offline change.

#include <atomic>
#include <gtest/gtest.h>
#include <list>
#include <parlo/service/result/account_results.h>
#include <parlo/service/service_helper.h>
#include <parlo/service/session.h>
#include <parlo/service/status.h>
#include <proto/BaseDefine.pb.h>
#include <proto/ChangeStatusRequest.pb.h>
#include <proto/ContactMaintain.pb.h>
#include <proto/GetStatusRequest.pb.h>
#include <proto/GetStatusResponse.pb.h>
#include <vector>

#include "facade_test_support.h"
#include "parlo_base/account_mgr.h"
#include "parlo_net/net_connector.h"
#include "parlo_net/net_handler.h"
#include "parlo_services/service_center_mgr.h"
#include "reply_gate.h"

namespace facade_test {
namespace {

using parlo::manager::accountMgr;
using parlo::manager::serviceCenterMgr;
using parlo::service::ServiceHelper;
using parlo::service::Session;
using parlo::service::Status;
using parlo::service::result::BaseResult;
using parlo::service::result::DeviceStatusResult;
using parlo::service::result::UserStatusResult;
using parlo::types::IMStatus;
using parlo::types::RecentSessionOption;

// A second callback, told apart from `record`: it only counts its calls.
std::atomic<int> otherCalls{0};
void countOther(std::uint32_t, std::shared_ptr<BaseResult>) {
    ++otherCalls;
}
void countOtherStatus(std::uint32_t, std::shared_ptr<UserStatusResult>) {
    ++otherCalls;
}

class SessionStatusTest : public SignedInTest {
protected:
    void SetUp() override {
        SignedInTest::SetUp();
        otherCalls = 0;
    }
    void TearDown() override {
        gate_.open();
        SignedInTest::TearDown();
    }

    static bool leftTheCentre(std::uint32_t reqid) {
        return im_test::eventually([reqid] { return !serviceCenterMgr.exists(reqid); });
    }

    std::vector<std::uint32_t> askedIds(std::size_t index) const {
        proto::GetStatusRequest asked;
        EXPECT_TRUE(received(proto::CID_GetUserStatus).at(index).read(asked));
        return {asked.user_ids().begin(), asked.user_ids().end()};
    }

    ReplyGate gate_;
};

TEST_F(SessionStatusTest, AnEqualMaintainJoinsThePendingOneAndOnlyTheFirstCallbackHears) {
    service_->on_request(proto::CID_ContactMaintain, gate_.handler());
    const std::uint32_t first =
        Session::RecentSessionMaintain(im_test::kPeer, 1, RecentSessionOption::FixStick, record<BaseResult>);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(waitReceived(proto::CID_ContactMaintain, 1));
    EXPECT_EQ(Session::RecentSessionMaintain(im_test::kPeer, 1, RecentSessionOption::FixStick, countOther),
              first);

    gate_.open();
    const auto result = resultAs<BaseResult>(Inbox::instance().waitFor(first));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 200);
    ASSERT_TRUE(leftTheCentre(first));
    EXPECT_EQ(Inbox::instance().count(first), 1u);
    EXPECT_EQ(otherCalls, 0);
    EXPECT_EQ(received(proto::CID_ContactMaintain).size(), 1u);
}

TEST_F(SessionStatusTest, ACallWithACallbackDoesNotJoinOneWithout) {
    service_->on_request(proto::CID_ContactMaintain, gate_.handler());
    const std::uint32_t silent =
        Session::RecentSessionMaintain(im_test::kPeer, 1, RecentSessionOption::FixStick, nullptr);
    ASSERT_NE(silent, 0u);
    ASSERT_TRUE(waitReceived(proto::CID_ContactMaintain, 1));
    const std::uint32_t heard =
        Session::RecentSessionMaintain(im_test::kPeer, 1, RecentSessionOption::FixStick, record<BaseResult>);
    EXPECT_NE(heard, 0u);
    EXPECT_NE(heard, silent);

    gate_.open();
    EXPECT_TRUE(waitReceived(proto::CID_ContactMaintain, 2));
    ASSERT_TRUE(Inbox::instance().waitFor(heard));
    ASSERT_TRUE(leftTheCentre(silent));
    EXPECT_EQ(Inbox::instance().count(silent), 0u);
}

TEST_F(SessionStatusTest, ClearingAllBadgesIsTheMaintainOfSessionZeroWithOptionThree) {
    service_->on_request(proto::CID_ContactMaintain, gate_.handler());
    const std::uint32_t pending =
        Session::RecentSessionMaintain(0, 0, RecentSessionOption::ClearBadge, record<BaseResult>);
    ASSERT_NE(pending, 0u);
    EXPECT_EQ(Session::SessionClearAllBadge(record<BaseResult>), pending);
    gate_.open();
    ASSERT_TRUE(Inbox::instance().waitFor(pending));
    ASSERT_TRUE(leftTheCentre(pending));
    EXPECT_EQ(Inbox::instance().count(pending), 1u);
    EXPECT_EQ(received(proto::CID_ContactMaintain).size(), 1u);
}

TEST_F(SessionStatusTest, AnOptionOutsideTheKnownOnesGoesOutAsZero) {
    const std::uint32_t reqid = Session::RecentSessionMaintain(
        im_test::kPeer, 2, static_cast<RecentSessionOption>(7), record<BaseResult>);
    ASSERT_TRUE(Inbox::instance().waitFor(reqid));
    proto::ContactMaintain sent;
    ASSERT_TRUE(received(proto::CID_ContactMaintain).back().read(sent));
    EXPECT_EQ(static_cast<int>(sent.option()), 0);
    EXPECT_EQ(sent.session_id(), im_test::kPeer);
    EXPECT_EQ(sent.session_type(), 2u);
}

TEST_F(SessionStatusTest, ACancelledRequestReportsTheCancelWhateverTheServiceSaid) {
    service_->on_request(proto::CID_ContactMaintain, gate_.handler());
    const std::uint32_t cancelled =
        Session::RecentSessionMaintain(im_test::kPeer, 1, RecentSessionOption::FixStick, record<BaseResult>);
    const std::uint32_t kept = Session::RecentSessionMaintain(
        im_test::kPeer, 1, RecentSessionOption::UndoFixStick, record<BaseResult>);
    ASSERT_TRUE(waitReceived(proto::CID_ContactMaintain, 1));
    log_.clear();
    ServiceHelper::CancelService(cancelled);
    EXPECT_EQ(linesOf(log_, "parlo::service::ServiceHelper::CancelService", parlo::log::info),
              std::vector<std::string>{" reqid=" + std::to_string(cancelled) + ","});

    gate_.open();
    const auto result = resultAs<BaseResult>(Inbox::instance().waitFor(cancelled));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 60002);
    EXPECT_EQ(result->resultmsg, L"操作已取消");
    const auto other = resultAs<BaseResult>(Inbox::instance().waitFor(kept));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->resultcode, 200);
}

TEST_F(SessionStatusTest, DisconnectingClosesTheLongConnectionAndCancelsNothing) {
    service_->on_request(proto::CID_ContactMaintain, gate_.handler());
    const std::uint32_t pending =
        Session::RecentSessionMaintain(im_test::kPeer, 1, RecentSessionOption::FixStick, record<BaseResult>);
    ASSERT_TRUE(waitReceived(proto::CID_ContactMaintain, 1));
    log_.clear();
    ServiceHelper::DisconnectLong();
    EXPECT_TRUE(log_.contains("LongConnector::close"));
    EXPECT_TRUE(serviceCenterMgr.exists(pending));
    EXPECT_FALSE(serviceCenterMgr.isCancelled(pending));
    EXPECT_EQ(parlo::network::netConnector.getConnectorStatus(), parlo::network::NetConnector::DISCONNECTED);
}

TEST_F(SessionStatusTest, UserPresenceJoinsBySetAndSendsInTheCallersOrder) {
    service_->on_request(proto::CID_GetUserStatus, gate_.handler());
    const std::uint32_t sorted = Status::GetUsersStatus({1, 2, 3}, record<UserStatusResult>);
    ASSERT_NE(sorted, 0u);
    const std::uint32_t seven = Status::GetUsersStatus({7}, record<UserStatusResult>);
    ASSERT_TRUE(waitReceived(proto::CID_GetUserStatus, 1));
    log_.clear();

    EXPECT_EQ(Status::GetUsersStatus({3, 1, 2}, countOtherStatus), sorted);
    EXPECT_EQ(Status::GetUserStatus(7, countOtherStatus), seven);
    EXPECT_EQ(linesOf(log_, "parlo::service::Status::GetUserStatus", parlo::log::info),
              std::vector<std::string>{" userId=7,"});
    const std::uint32_t repeated = Status::GetUsersStatus({3, 2, 1, 2}, record<UserStatusResult>);
    EXPECT_NE(repeated, 0u);
    EXPECT_NE(repeated, sorted);

    gate_.open();
    ASSERT_TRUE(waitReceived(proto::CID_GetUserStatus, 3));
    EXPECT_EQ(askedIds(0), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(askedIds(1), (std::vector<std::uint32_t>{7}));
    EXPECT_EQ(askedIds(2), (std::vector<std::uint32_t>{3, 2, 1, 2}));
    for (const std::uint32_t reqid : {sorted, seven, repeated}) {
        ASSERT_TRUE(Inbox::instance().waitFor(reqid));
        ASSERT_TRUE(leftTheCentre(reqid));
        EXPECT_EQ(Inbox::instance().count(reqid), 1u);
    }
    EXPECT_EQ(otherCalls, 0);
}

TEST_F(SessionStatusTest, AnOddPresenceListIsADataErrorWithoutEntries) {
    proto::GetStatusResponse reply;
    reply.mutable_base_response()->set_code(200);
    for (const std::uint32_t value : {9u, 0x4u, 42u}) reply.add_status_list(value);
    replyWith(proto::CID_GetUserStatus, reply.SerializeAsString());
    const auto result = resultAs<UserStatusResult>(
        Inbox::instance().waitFor(Status::GetUserStatus(9, record<UserStatusResult>)));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 60000);
    EXPECT_EQ(result->resultmsg, L"static list size 3 %2 != 0");
    EXPECT_TRUE(result->result.empty());
}

TEST_F(SessionStatusTest, GoingOfflineEndsTheSessionEvenWhenTheServiceRefuses) {
    replyWith(proto::CID_ChangeStatus, loopback::base_response_message(500));
    ASSERT_FALSE(accountMgr.getPrivateKey().empty());
    const auto result = resultAs<BaseResult>(
        Inbox::instance().waitFor(Status::ChangeStatus(IMStatus::Offline, record<BaseResult>)));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 500);
    EXPECT_TRUE(im_test::eventually([] { return !parlo::network::netHandler.isRunning(); }));
    EXPECT_TRUE(im_test::eventually(
        [] { return !accountMgr.isAuthenticated() && accountMgr.getPrivateKey().empty(); }));
    proto::ChangeStatusRequest sent;
    ASSERT_TRUE(received(proto::CID_ChangeStatus).back().read(sent));
    EXPECT_EQ(static_cast<int>(sent.status()), 0);
}

TEST_F(SessionStatusTest, DevicePresenceReadsWireStatusFiveAsOnline) {
    proto::GetDevStatusResponse reply;
    reply.mutable_base_response()->set_code(200);
    auto* device = reply.add_devices();
    device->set_dev_type(static_cast<proto::DeviceType>(1));
    device->set_dev_status(static_cast<proto::DeviceStatus>(5));
    device->set_dev_id("device-5");
    replyWith(proto::CID_GetDevStatus, reply.SerializeAsString());
    const std::uint32_t reqid = Status::GetDeviceStatus(record<DeviceStatusResult>);
    const auto result = resultAs<DeviceStatusResult>(Inbox::instance().waitFor(reqid));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 200);
    ASSERT_EQ(result->devices.size(), 1u);
    EXPECT_EQ(result->devices.front().status, IMStatus::Online);
    EXPECT_EQ(result->devices.front().devId, L"device-5");
}

}  // namespace
}  // namespace facade_test
