// Replies, pushed messages and server notices as the loopback service sends them.
#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <proto/BaseDefine.pb.h>
#include <proto/ContactMaintain.pb.h>
#include <proto/KickoutNotify.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SendMsgResponse.pb.h>
#include <proto/UserStatusNotify.pb.h>
#include <thread>

#include "connection_test_support.h"
#include "hang_guard.h"
#include "parlo_base/account_mgr.h"
#include "parlo_managers/domain_managers.h"
#include "parlo_net/net_connector.h"
#include "parlo_net/net_handler.h"
#include "parlo_services/service_center_mgr.h"

namespace lc_test {
namespace {

using loopback::LcRecord;
using parlo::manager::accountMgr;

class Receiver : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        login();
    }

    // The acknowledgements of `command` the service received, in order.
    std::vector<LcRecord> acks(std::uint16_t command) const {
        std::vector<LcRecord> found;
        for (const auto& record : service_->records())
            if (record.direction == LcRecord::Direction::received && record.response &&
                record.command == command)
                found.push_back(record);
        return found;
    }
};

proto::SendMsgRequest message(const std::string& id, std::uint32_t from, std::uint32_t to,
                              std::uint32_t toKind) {
    proto::SendMsgRequest request;
    auto* payload = request.mutable_payload();
    payload->set_msg_id(id);
    payload->mutable_from()->set_id(from);
    payload->mutable_from()->set_device_type(static_cast<proto::DeviceType>(4));
    payload->mutable_from()->set_session_type(1);
    auto* receiver = payload->add_to();
    receiver->set_id(to);
    receiver->set_session_type(toKind);
    payload->set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    return request;
}

proto::ContactMaintain contact(int option, std::uint32_t sessionId, std::uint32_t sessionType) {
    proto::ContactMaintain notice;
    notice.set_option(static_cast<proto::ContactOption>(option));
    notice.set_session_id(sessionId);
    notice.set_session_type(sessionType);
    return notice;
}

TEST_F(Receiver, ABatchCompletesRepliesHandlesNoticesThenAcksAndDeliversMessagesInTimeOrder) {
    const std::uint32_t user = 20002;
    const std::uint32_t group = 300;
    service_->merge_next_packets(4);  // the reply and three pushes arrive in one read
    const std::uint32_t reply = startStatus();
    ASSERT_TRUE(service_->wait_for(loopback::received(proto::CID_ChangeStatus), hang_guard::limit(5s)));
    service_->push(proto::CID_ContactMaintain, contact(1, user, 1));
    service_->push(proto::CID_SendMsg, message("m1", user, kUserId, 1), {kUserId, 2'000'000});
    service_->push(proto::CID_SendMsg, message("m2", 20003, group, 2), {kUserId, 1'000'000});

    const auto done = completions().waitFor(reply);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->code, 200);
    ASSERT_TRUE(notices_->waitFor("OnReceivedMessages", 1));
    // Each sender is reported present on a pool worker of its own.
    ASSERT_TRUE(notices_->waitFor("OnUserStatusUpdate", 2));
    ASSERT_TRUE(log_.contains("received multiple packet is count 4"));

    const auto calls = notices_->calls();
    std::vector<std::string> names;
    std::vector<std::uint32_t> seen;  // senders shown present because their message arrived
    for (const auto& call : calls) {
        if (call.name == "OnUserStatusUpdate") {
            for (const auto& status : call.statuses) seen.push_back(status.userId);
        } else if (call.name != "OnNetworkStatusUpdate") {
            names.push_back(call.name);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"OnRecentSessionUpdate", "OnReceivedMessages"}));
    const auto delivered = notices_->calls("OnReceivedMessages").front().messages;
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered.front().msgId, L"m2");
    EXPECT_EQ(delivered.front().msgTime, 1'000'000u);
    EXPECT_EQ(delivered.back().msgId, L"m1");
    EXPECT_EQ(delivered.back().msgTime, 2'000'000u);

    // Acknowledged older first, each with its session party: the group, the sender of a chat.
    ASSERT_TRUE(eventually([&] { return acks(proto::CID_SendMsg).size() == 2; }));
    const auto messageAcks = acks(proto::CID_SendMsg);
    proto::SendMsgResponse first, second;
    ASSERT_TRUE(messageAcks[0].read(first));
    ASSERT_TRUE(messageAcks[1].read(second));
    EXPECT_EQ(first.msg_id(), "m2");
    EXPECT_EQ(first.session().id(), group);
    EXPECT_EQ(second.msg_id(), "m1");
    EXPECT_EQ(second.session().id(), user);
    EXPECT_EQ(first.base_response().code(), 200u);
    EXPECT_EQ(acks(proto::CID_ContactMaintain).size(), 1u);
    // The chat's sender was reported present on its device.
    EXPECT_NE(std::find(seen.begin(), seen.end(), user), seen.end());
}

// The thread that let go of the last status request of this kind.
class LetGoOf {
public:
    void set(std::thread::id thread) {
        std::lock_guard lock(mutex_);
        thread_ = thread;
    }
    std::optional<std::thread::id> thread() const {
        std::lock_guard lock(mutex_);
        return thread_;
    }
    // A case's own watch: an id left by an earlier pass may name a thread of this one, as ids of
    // ended threads are given again.
    void forget() {
        std::lock_guard lock(mutex_);
        thread_.reset();
    }

private:
    mutable std::mutex mutex_;
    std::optional<std::thread::id> thread_;
};

LetGoOf& watchedLetGoOf() {
    static LetGoOf instance;
    return instance;
}

class WatchedStatus final : public TestStatus {
public:
    ~WatchedStatus() override { watchedLetGoOf().set(std::this_thread::get_id()); }
};

// The request was made on another thread; freed on the receive thread, its memory took glibc's
// shared path there, the thread a burst of replies waits for.
TEST_F(Receiver, ARequestItsReplyCompletedIsLetGoOfOutsideTheReceiveThread) {
    watchedLetGoOf().forget();
    const std::uint32_t watched = parlo::manager::serviceCenterMgr.doServiceNoCB<WatchedStatus>(1);
    const auto done = completions().waitFor(watched);
    ASSERT_TRUE(done);
    // Each later reply the service sends is read by another thread, which frees what the receive
    // thread has handled.
    for (int more = 0; more < 50 && !watchedLetGoOf().thread(); ++more)
        ASSERT_TRUE(completions().waitFor(startStatus()));
    const auto letGoOn = watchedLetGoOf().thread();
    ASSERT_TRUE(letGoOn);
    EXPECT_NE(*letGoOn, done->thread);
}

TEST_F(Receiver, AKickoutForOtherDevicesIsIgnoredAndOneForThisDeviceIsAckedReportedAndStops) {
    proto::KickoutNotify other;
    other.set_code(7);
    other.set_device_type(2);
    service_->push(proto::CID_KickoutNotify, other);
    ASSERT_TRUE(eventually([&] {
        return log_.contains(
            "kickout device type not equal to current device type. "
            "kickout device value: 2, current device value: 1");
    }));
    EXPECT_TRUE(acks(proto::CID_KickoutNotify).empty());
    EXPECT_TRUE(accountMgr.isOnline());
    EXPECT_TRUE(parlo::network::netHandler.isRunning());

    proto::KickoutNotify mine;
    mine.set_code(9);
    mine.set_desc("signed in elsewhere");
    mine.set_time(1234);
    mine.mutable_user()->set_device_type(static_cast<proto::DeviceType>(4));
    mine.set_device_type(3);
    service_->push(proto::CID_KickoutNotify, mine);
    ASSERT_TRUE(notices_->waitFor("OnKickout", 1));
    const auto kickout = notices_->calls("OnKickout").front();
    EXPECT_EQ(kickout.code, 9u);
    EXPECT_EQ(kickout.time, 1234);
    EXPECT_EQ(kickout.device, parlo::types::DeviceType::Android);
    EXPECT_EQ(kickout.text, L"signed in elsewhere");
    EXPECT_TRUE(eventually([&] { return acks(proto::CID_KickoutNotify).size() == 1; }));
    EXPECT_TRUE(eventually([] {
        return !parlo::network::netHandler.isRunning() && parlo::network::netConnector.getConnectorStatus() ==
                                                              parlo::network::NetConnector::DISCONNECTED;
    }));
}

TEST_F(Receiver, NoticesAreAnsweredAsTheProtocolAsks) {
    // An odd presence list changes nothing.
    proto::UserStatusNotify odd;
    for (std::uint32_t value : {20002u, 0x11u, 20003u}) odd.add_status_list(value);
    service_->push(proto::CID_UserStatusNotify, odd);
    ASSERT_TRUE(eventually([&] { return log_.contains("status list 3 % 2 != 0"); }));
    EXPECT_EQ(parlo::manager::userStatusMgr.getStatus(20002), 0u);

    // Two in one write come out in order; session 0 of type 0 clears every badge.
    service_->merge_next_packets(2);
    service_->push(proto::CID_ContactMaintain, contact(2, 20002, 1));
    service_->push(proto::CID_ContactMaintain, contact(3, 0, 0));
    ASSERT_TRUE(notices_->waitFor("OnSessionClearAllBadge", 1));
    const auto updates = notices_->calls("OnRecentSessionUpdate");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].option, parlo::types::RecentSessionOption::UndoFixStick);
    EXPECT_TRUE(notices_->calls("OnUserStatusUpdate").empty());

    // Options outside 1..4 are refused without an acknowledgement. A new-messages signal gets a
    // header-only reply, which the service reads after anything sent before it.
    service_->push(proto::CID_ContactMaintain, contact(5, 20002, 1));
    service_->push_bytes(proto::CID_NewMsgNotify, "");
    ASSERT_TRUE(service_->wait_for(loopback::received(proto::CID_NewMsgNotify, true), hang_guard::limit(5s)));
    EXPECT_TRUE(log_.contains("option is unknown!! option: 5"));
    EXPECT_EQ(acks(proto::CID_ContactMaintain).size(), 2u);
    const auto reply = acks(proto::CID_NewMsgNotify).front();
    ASSERT_EQ(reply.raw.size(), 8u);
    EXPECT_EQ(static_cast<std::uint8_t>(reply.raw[6]), 0x80);
    EXPECT_EQ(static_cast<std::uint8_t>(reply.raw[7]), 0x50);
}

}  // namespace
}  // namespace lc_test
