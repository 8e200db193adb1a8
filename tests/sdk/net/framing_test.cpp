// Cutting the received byte stream into packets: split and merged packets, the length limits,
// and how long a packet may stay incomplete.
#include <gtest/gtest.h>
#include <proto/BaseDefine.pb.h>
#include <proto/ContactMaintain.pb.h>
#include <thread>

#include "connection_test_support.h"
#include "parlo_base/account_mgr.h"
#include "parlo_net/net_connector.h"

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

    // Whether the application was told of a disconnection since the last clear.
    bool disconnected() const {
        return eventually(
            [this] {
                for (const auto& call : notices_->calls("OnNetworkStatusUpdate"))
                    if (call.networkStatus == parlo::network::NetConnector::DISCONNECTED) return true;
                return false;
            },
            3s);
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
    timings.incompletePacket = 300ms;
    timings.keepAlive = 10s;  // no heartbeat reply completes a packet meanwhile
    setTimings(timings);
    login();  // under the new keep-alive
    notices_->clear();
    // A long quiet spell on a healthy link, then a packet whose halves are 100 ms apart.
    std::this_thread::sleep_for(500ms);
    service_->split_next_packet(10, 100ms);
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
