// A burst of sends against a store that commits slowly: every reply the service gives in time
// completes its send, however long it waits behind the others for the receive thread; a reply
// that comes after the deadline still ends its send as a time-out; the replies that share a write
// leave the conversation's ranges as replies stored one by one do.

#include <algorithm>
#include <chrono>
#include <parlo/types/message.h>
#include <proto/BaseDefine.pb.h>
#include <sqlite3.h>
#include <thread>

#include "fast_clock.h"
#include "hang_guard.h"
#include "im_services_fixture.h"
#include "parlo_database/connection.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_services/im/send_message_service.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/db_message.h"
#include "peers/loopback/reply_hold.h"
#include "send_recorder.h"

namespace im_test {
namespace {

using parlo::common::MessageUtils;
using parlo::service::im::SendMessageService;
using Kind = SendEvent::Kind;

constexpr int kBurst = 2000;
constexpr int kTimedOut = 60100;

// Every commit of the message database takes this long, as on a slow disk.
int slowCommit(void*) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 0;
}

class SendBurstTest : public ImServicesTest {
protected:
    std::uint32_t sendText() {
        auto body = std::make_shared<parlo::types::MessageRichText>();
        MessageUtils::AppendText(body, L"burst", "");
        const auto message = MessageUtils::CreateMessageWithSend(
            kPeer, parlo::types::SessionType::User, parlo::types::MessageType::MSG_TYPE_RICH_TEXT, body);
        return parlo::manager::serviceCenterMgr.doServiceNoCB<SendMessageService>(
            message, handler_, 0u, parlo::types::DeviceType::Unknown, true, std::string());
    }
    static void slowTheStore() {
        sqlite3_commit_hook(parlo::database::message::DBMessage::getInstance()->getConnection()->handle(),
                            slowCommit, nullptr);
    }
    // The ends (successes and failures) the handler heard for `reqid`.
    std::vector<SendEvent> endsOf(std::uint32_t reqid) const {
        std::vector<SendEvent> ends;
        for (const auto& event : handler_->eventsOf(reqid))
            if (event.kind != Kind::attach) ends.push_back(event);
        return ends;
    }

    std::shared_ptr<SendRecorder> handler_ = std::make_shared<SendRecorder>();
};

TEST_F(SendBurstTest, EverySendOfABurstAnsweredInTimeSucceedsOnceBehindASlowStore) {
    // One commit per reply would take 20 s for the burst, past the 15-s deadline. The clock runs
    // at its own pace: a loaded machine can hold the burst for seconds.
    login();
    slowTheStore();
    std::vector<std::uint32_t> reqids;
    for (int i = 0; i < kBurst; ++i) reqids.push_back(sendText());
    int succeeded = 0;
    for (const auto reqid : reqids) {
        ASSERT_NE(reqid, 0u);
        const auto end = handler_->waitEnd(reqid, 60s);
        ASSERT_TRUE(end) << reqid;
        succeeded += end->kind == Kind::success ? 1 : 0;
        EXPECT_EQ(endsOf(reqid).size(), 1u) << reqid;
    }
    EXPECT_EQ(succeeded, kBurst);
    EXPECT_EQ(received(proto::CID_SendMsg).size(), static_cast<std::size_t>(kBurst));
    EXPECT_FALSE(log_.contains("already ended, reply dropped"));
}

TEST_F(SendBurstTest, ABurstLeavesTheRangesOfItsSendsStoredOneByOne) {
    login();
    ASSERT_TRUE(syncRanges().empty());
    std::vector<std::uint32_t> reqids;
    for (int i = 0; i < 200; ++i) reqids.push_back(sendText());
    // The service times its messages in the order they come, the order their replies are read.
    std::uint64_t first = UINT64_MAX;
    std::uint64_t newest = 0;
    for (const auto reqid : reqids) {
        const auto end = handler_->waitEnd(reqid, 60s);
        ASSERT_TRUE(end && end->kind == Kind::success) << reqid;
        first = std::min(first, end->time);
        newest = std::max(newest, end->time);
    }
    ASSERT_LT(first, newest);
    // The first send opens the conversation's ranges (all before it unknown, itself complete);
    // every later one moves the complete range's end on.
    const auto t = [](std::uint64_t time) { return std::to_string(time); };
    EXPECT_EQ(syncRanges(), (std::vector<std::string>{"0," + t(first) + ",1", t(first) + "," + t(newest) + ",0"}));
}

TEST_F(SendBurstTest, AReplyReadAfterTheDeadlineEndsTheSendAsATimeOut) {
    FastClock fast(10);
    login();
    service_->set_reply_delay(proto::CID_SendMsg, loopback::kHeldReplies);
    const std::uint32_t reqid = sendText();
    ASSERT_NE(reqid, 0u);
    const auto end = handler_->waitEnd(reqid, 20s);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->kind, Kind::error);
    EXPECT_EQ(end->code, kTimedOut);
    // The reply that comes now finds its send ended and changes nothing.
    service_->set_reply_delay(proto::CID_SendMsg, {});
    ASSERT_TRUE(service_->wait_for(loopback::sent(proto::CID_SendMsg), hang_guard::limit(10s)));
    ASSERT_TRUE(eventually([this, reqid] {
        const std::string id = "reqid: " + std::to_string(reqid);
        return log_.contains(id + " already ended, reply dropped") || log_.contains(id + " not exsits !!!");
    }));
    EXPECT_EQ(endsOf(reqid).size(), 1u);
}

}  // namespace
}  // namespace im_test
