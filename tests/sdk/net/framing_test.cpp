// Cutting the received byte stream into packets: split and merged packets, the length limits,
// and how long a packet may stay incomplete.
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <proto/BaseDefine.pb.h>
#include <proto/ContactMaintain.pb.h>
#include <thread>

#include "connection_test_support.h"
#include "parlo_base/account_mgr.h"
#include "parlo_net/net_connector.h"
#include "parlo_services/task_pool_mgr.h"

namespace lc_test {
namespace {

class Framing : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        login();
        notices_->clear();
    }

    void pushNotice(std::uint32_t sessionId) {
        proto::ContactMaintain notice;
        notice.set_option(static_cast<proto::ContactOption>(1));
        notice.set_session_id(sessionId);
        notice.set_session_type(1);
        service_->push(proto::CID_ContactMaintain, notice);
    }

    // Returns once everything queued for the application's callback thread so far has reached it.
    static void deliverQueuedNotices() {
        auto delivered = std::make_shared<std::promise<void>>();
        parlo::manager::taskPoolMgr.callbackByIM([delivered] { delivered->set_value(); });
        ASSERT_EQ(delivered->get_future().wait_for(10s), std::future_status::ready);
    }

    // Whether the application was told of a disconnection since the last clear.
    bool disconnected() const {
        return eventually(
            [this] {
                for (const auto& call : notices_->calls("OnNetworkStatusUpdate"))
                    if (call.networkStatus == parlo::network::NetConnector::DISCONNECTED) return true;
                return false;
            },
            10s);
    }
};

TEST_F(Framing, APacketSplitOverTwoWritesIsAssembled) {
    // Inside the header and inside the body.
    for (const std::size_t first : {5u, 10u}) {
        service_->split_next_packet(first, 50ms);
        pushNotice(static_cast<std::uint32_t>(first));
        ASSERT_TRUE(eventually([&] { return notices_->calls("OnRecentSessionUpdate").size() == 1; }));
        EXPECT_EQ(notices_->calls("OnRecentSessionUpdate").front().sessionId, first);
        notices_->clear();
    }
}

TEST_F(Framing, LengthPrefixesOutsideTheHeaderAndTheLimitCloseTheConnection) {
    struct Case {
        std::uint32_t length;
        const char* line;
    };
    // A prefix below the header's 8 bytes can never complete: it would hold every later packet.
    for (const Case& c : {Case{4194305, "invalid packet. totalLen > 4MB. len 4194305"},
                          Case{5, "invalid packet. totalLen < 8. len 5"}}) {
        SCOPED_TRACE(c.line);
        if (!parlo::manager::accountMgr.isOnline()) login();
        notices_->clear();
        service_->send_raw(loopback::raw::length_prefix(c.length));
        EXPECT_TRUE(disconnected());
        EXPECT_TRUE(log_.contains(c.line));
    }
}

TEST_F(Framing, AnIncompletePacketIsTimedFromItsOwnStartNotFromTheLastPacket) {
    auto timings = shortTimings();
    // The halves of the healthy packet are far inside the limit, so a loaded machine that wakes the
    // reader late still receives them in time; the quiet spell before it outlasts the limit.
    timings.incompletePacket = 700ms;
    timings.keepAlive = 10s;  // no heartbeat reply completes a packet meanwhile
    setTimings(timings);
    login();  // under the new keep-alive
    // A long quiet spell on a healthy link, then a packet whose halves are 20 ms apart. The
    // status notices of the new login may still be on their way when it completes: they are
    // let through before the link is watched.
    std::this_thread::sleep_for(900ms);
    deliverQueuedNotices();
    notices_->clear();
    service_->split_next_packet(10, 20ms);
    pushNotice(42);
    ASSERT_TRUE(notices_->waitFor("OnRecentSessionUpdate", 1));
    EXPECT_FALSE(log_.contains("socket recv error. recv time is too long..."));
    EXPECT_TRUE(notices_->calls("OnNetworkStatusUpdate").empty());

    // A packet that stays incomplete past the limit closes the connection.
    service_->split_next_packet(10, 1500ms);
    pushNotice(43);
    EXPECT_TRUE(disconnected());
    EXPECT_TRUE(log_.contains("socket recv error. recv time is too long..."));
}

}  // namespace
}  // namespace lc_test
