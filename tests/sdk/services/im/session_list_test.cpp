// The session list after a login: what it stores and starts, what reaches the application, and
// how a failed pull is asked again.

#include <proto/BaseDefine.pb.h>
#include <proto/GetSyncMsgRequest.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SessionListRequest.pb.h>
#include <proto/SessionListResponse.pb.h>
#include <set>

#include "hang_guard.h"
#include "im_services_fixture.h"
#include "parlo_base/account_mgr.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_services/im/status_services.h"
#include "parlo_services/service_center_mgr.h"
#include "peers/loopback/im_replies.h"
#include "winport/clock.h"

namespace im_test {
namespace {

using parlo::manager::accountMgr;

constexpr std::uint32_t kFirstPeer = 100;
constexpr int kEntries = 19;
constexpr int kEmptyMessage = 3;    // the entry without a last message
constexpr int kCorruptMention = 7;  // the entry whose mention does not parse

std::uint64_t messageTime(int index) {
    return 5000 + static_cast<std::uint64_t>(index) * 10;
}

proto::SessionListResponse nineteenSessions() {
    proto::SessionListResponse reply;
    reply.mutable_base_response()->set_code(200);
    for (int i = 0; i < kEntries; ++i) {
        auto* entry = reply.add_sessions();
        const std::uint32_t peer = kFirstPeer + static_cast<std::uint32_t>(i);
        entry->set_session_id(peer);
        entry->set_session_type(1);
        entry->set_unread_count(static_cast<std::uint32_t>(i));
        entry->set_timestamp(messageTime(i) + 1);
        entry->set_sync_flag(i % 2 == 0);
        if (i != kEmptyMessage)
            *entry->mutable_msg() =
                loopback::message_list_item(messageTime(i), textPayload("last-" + std::to_string(i), peer));
        if (i == kCorruptMention) {
            entry->mutable_at_msg()->set_msg_time(1);
            entry->mutable_at_msg()->set_msg_data("\xff\xff\xff");
        }
    }
    for (const std::uint32_t pinned : {kFirstPeer, kFirstPeer + 5}) {
        auto* stick = reply.add_fix_sticks();
        stick->set_session_id(pinned);
        stick->set_session_type(1);
        stick->set_stick_time(pinned * 2);
    }
    return reply;
}

using SessionListTest = ImServicesTest;

TEST_F(SessionListTest, StoresLastMessagesStartsSyncsAndHandsOverTheLists) {
    replyWith(proto::CID_SessionList, nineteenSessions().SerializeAsString());
    // The syncs stay open: their replies would add ranges of their own.
    service_->on_request(proto::CID_GetSyncMsg, [](const loopback::LcRequest&) { return std::nullopt; });
    startLogin();
    ASSERT_TRUE(notices_->waitFor("OnSessionListUpdate", 1));

    const auto update = notices_->calls("OnSessionListUpdate").front();
    ASSERT_EQ(update.sessions.size(), static_cast<std::size_t>(kEntries - 1))
        << "the corrupt mention's entry is dropped";
    std::set<std::uint32_t> listed;
    for (const auto& session : update.sessions) {
        listed.insert(session.sessionId);
        const int index = static_cast<int>(session.sessionId - kFirstPeer);
        EXPECT_EQ(session.unreadCount, static_cast<std::uint32_t>(index));
        EXPECT_EQ(session.syncType, index % 2 == 0 ? 0u : 1u);
        EXPECT_EQ(session.message == nullptr, index == kEmptyMessage);
        if (session.message) {
            EXPECT_EQ(session.message->msgTime, messageTime(index));
        }
        EXPECT_FALSE(session.atMessage);
    }
    EXPECT_EQ(listed.count(kFirstPeer + kCorruptMention), 0u);
    ASSERT_EQ(update.pinned.size(), 2u);
    EXPECT_EQ(update.pinned.back().sessionId, kFirstPeer + 5);

    for (int i = 0; i < kEntries; ++i) {
        SCOPED_TRACE(i);
        const std::uint32_t peer = kFirstPeer + static_cast<std::uint32_t>(i);
        const std::string time = std::to_string(messageTime(i));
        if (i == kEmptyMessage) {
            EXPECT_TRUE(storedMessages(peer).empty());
            EXPECT_TRUE(syncRanges(peer).empty());
        } else {
            EXPECT_EQ(storedMessages(peer),
                      std::vector<std::string>{"last-" + std::to_string(i) + "@" + time});
            EXPECT_EQ(syncRanges(peer),
                      (std::vector<std::string>{"0," + time + ",1", time + "," + time + ",0"}));
        }
    }
    EXPECT_EQ(parlo::manager::syncInfoMgr.getSessionListFailTime(), 0);
    EXPECT_TRUE(accountMgr.isSessionListLoaded());

    // One short sync per listed session (the dropped entry is not synced either).
    ASSERT_TRUE(waitReceived(proto::CID_GetSyncMsg, listed.size())) << received(proto::CID_GetSyncMsg).size();
    std::set<std::uint32_t> synced;
    for (const auto& record : received(proto::CID_GetSyncMsg)) {
        proto::GetSyncMsgRequest sync;
        ASSERT_TRUE(record.read(sync));
        EXPECT_EQ(sync.max_count(), 20u);
        synced.insert(sync.session_id());
    }
    EXPECT_EQ(synced, listed);
}

TEST_F(SessionListTest, AFailedPullIsAskedAgainWhileOtherRepliesFlow) {
    // The retry waits out its delay on the SDK's clock, held still here until the test moves it:
    // it outlives the case, as a pool task may still read it.
    static winport::ManualClock clock;
    const winport::ScopedClock scopedClock(clock);
    parlo::manager::EngineTimings timings = shortTimings();
    timings.sessionListRetry = 1500ms;
    parlo::manager::setEngineTimings(timings);
    proto::SessionListResponse empty;
    empty.mutable_base_response()->set_code(200);
    service_->on_request(
        proto::CID_SessionList,
        loopback::replies_in_turn({loopback::base_response_message(500), empty.SerializeAsString()}));
    startLogin();
    ASSERT_TRUE(service_->wait_for(loopback::sent(proto::CID_SessionList), hang_guard::limit(10s)));
    // The retry's wait has begun on the held clock.
    ASSERT_TRUE(eventually([&] { return log_.contains("session list asked again in 1500 ms"); }));

    // The failed reply does not hold up the ones that follow it: their callbacks come while the
    // pull's retry still waits for its delay.
    const auto devices =
        deliveries_.waitFor(parlo::manager::serviceCenterMgr.doService<parlo::service::im::GetDeviceStatus>(
            deliveries_.callback()));
    ASSERT_TRUE(devices);
    EXPECT_EQ(devices->result->resultcode, 200);
    EXPECT_EQ(received(proto::CID_SessionList).size(), 1u) << "asked again only after the delay";

    clock.advance(timings.sessionListRetry);
    ASSERT_TRUE(notices_->waitFor("OnSessionListUpdate", 1));
    const auto pulls = received(proto::CID_SessionList);
    ASSERT_EQ(pulls.size(), 2u);
    proto::SessionListRequest first;
    proto::SessionListRequest second;
    ASSERT_TRUE(pulls[0].read(first));
    ASSERT_TRUE(pulls[1].read(second));
    EXPECT_EQ(second.last_msg_timestamp(), first.last_msg_timestamp());
    EXPECT_EQ(parlo::manager::syncInfoMgr.getSessionListFailTime(), 0);
}

TEST_F(SessionListTest, NoRetryAfterLogout) {
    parlo::manager::EngineTimings timings = shortTimings();
    // Longer than any run of the test: only the logout can end the retry's wait.
    timings.sessionListRetry = 1h;
    parlo::manager::setEngineTimings(timings);
    replyWith(proto::CID_SessionList, loopback::base_response_message(500));
    startLogin();
    ASSERT_TRUE(service_->wait_for(loopback::sent(proto::CID_SessionList), hang_guard::limit(10s)));
    // The failed pull has put its retry on the pool.
    ASSERT_TRUE(eventually([&] { return log_.contains("GetSessionList failed. reqid: "); }));
    log_.clear();
    ASSERT_TRUE(deliveries_.waitFor(startLogout()));

    ASSERT_TRUE(eventually([&] { return log_.contains("session list retry dropped."); }));
    EXPECT_FALSE(log_.contains("GetSessionListService is complete"));
    EXPECT_EQ(received(proto::CID_SessionList).size(), 1u);
}

}  // namespace
}  // namespace im_test
