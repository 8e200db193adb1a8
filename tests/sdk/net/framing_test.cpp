// Cutting the received byte stream into packets: split and merged packets, the length limits,
// and how long a packet may stay incomplete.
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <proto/BaseDefine.pb.h>
#include <proto/ContactMaintain.pb.h>
#include <string>

#include "connection_test_support.h"
#include "hang_guard.h"
#include "parlo_base/account_mgr.h"
#include "parlo_net/net_connector.h"
#include "parlo_net/net_handler.h"
#include "parlo_services/task_pool_mgr.h"
#include "winport/clock.h"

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
        ASSERT_EQ(delivered->get_future().wait_for(hang_guard::limit(10s)), std::future_status::ready);
    }

    // The SDK's log lines so far that contain `text`.
    std::size_t linesContaining(const std::string& text) const {
        std::size_t count = 0;
        for (const auto& record : log_.records()) count += record.message.find(text) != std::string::npos ? 1 : 0;
        return count;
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
    // The limit passes on the SDK's clock, held still here until the test moves it: it outlives
    // the case, as a pool task may still read it.
    static winport::ManualClock clock;
    const winport::ScopedClock scopedClock(clock);
    auto timings = shortTimings();
    timings.keepAlive = 1h;  // the clock moves far: no heartbeat reply completes a packet meanwhile
    setTimings(timings);
    // A connection of its own, made and timed on the still clock.
    stopConnection();
    login();
    const auto limit = timings.incompletePacket;
    // The status notices of the new login may still be on their way: they are let through before
    // the link is watched.
    deliverQueuedNotices();
    notices_->clear();
    // Each look at the front packet while its first 10 bytes wait for the rest.
    const auto looksAtTheFirstHalf = [this] { return linesContaining("receieved buffer size 10, need size"); };
    // A look that reads the clock after it was moved: the processing thread's next pass.
    const auto nextLook = [&] {
        const std::size_t seen = looksAtTheFirstHalf();
        parlo::network::netHandler.notify();
        return eventually([&] { return looksAtTheFirstHalf() > seen; });
    };

    // A quiet spell longer than the limit on a healthy link, then a packet whose second half is
    // held by the service until the clock has moved up to the limit after its first byte.
    clock.advance(2 * limit);
    const std::size_t quiet = looksAtTheFirstHalf();
    service_->split_next_packet(10, 1h);
    pushNotice(42);
    ASSERT_TRUE(eventually([&] { return looksAtTheFirstHalf() > quiet; }));
    clock.advance(limit);
    ASSERT_TRUE(nextLook());
    service_->release_split_packet();
    ASSERT_TRUE(notices_->waitFor("OnRecentSessionUpdate", 1));
    EXPECT_FALSE(log_.contains("socket recv error. recv time is too long..."));
    EXPECT_TRUE(notices_->calls("OnNetworkStatusUpdate").empty());

    // A packet that stays incomplete past the limit closes the connection.
    const std::size_t before = looksAtTheFirstHalf();
    service_->split_next_packet(10, 1h);
    pushNotice(43);
    ASSERT_TRUE(eventually([&] { return looksAtTheFirstHalf() > before; }));
    clock.advance(limit + 1ms);
    parlo::network::netHandler.notify();
    EXPECT_TRUE(disconnected());
    EXPECT_TRUE(log_.contains("socket recv error. recv time is too long..."));
    service_->release_split_packet();
}

}  // namespace
}  // namespace lc_test
