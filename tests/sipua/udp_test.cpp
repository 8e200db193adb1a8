// The UDP socket and its receiver thread, against raw sockets of the test.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "debug_lines.h"
#include "sipua/sip_socket.h"
#include "sipua/sockets.h"
#include "wait_for.h"
#include "winport/clock.h"

namespace {

using namespace std::chrono_literals;

// A plain datagram socket of the test on 127.0.0.1.
class RawSocket {
public:
    RawSocket() : handle_(socket(AF_INET, SOCK_DGRAM, 0)) {
        const auto any = sipua::sock_address::loopback(false, 0);
        bind(handle_, &any.any, any.length());
    }
    ~RawSocket() { close(handle_); }
    void send_to(const std::string& bytes, uint16_t port) const {
        const auto to = sipua::sock_address::loopback(false, port);
        sendto(handle_, bytes.data(), bytes.size(), 0, &to.any, to.length());
    }

private:
    int handle_;
};

TEST(SipUdpReceiver, AnOversizeDatagramIsDroppedWithADebugLineAndTheNextOneArrives) {
    DebugLines debug;
    sipua::packet_queue queue;
    sipua::udp_socket socket(false);
    ASSERT_TRUE(socket.valid());
    sipua::udp_receiver receiver(socket, queue);
    receiver.start();
    ASSERT_TRUE(receiver.running());

    RawSocket raw;
    raw.send_to(std::string(5000, 'a'), socket.port());
    raw.send_to(std::string(200, 'b'), socket.port());
    ASSERT_TRUE(wait_for([&] { return queue.size() == 1; }));
    sipua::net_packet* packet = queue.pop();
    EXPECT_EQ(packet->length, 200);
    EXPECT_EQ(packet->data[0], 'b');
    EXPECT_EQ(packet->source.family(), AF_INET);
    packet->release();
    EXPECT_TRUE(DebugLines::contains("dropped a datagram of 5000 bytes"));
    EXPECT_TRUE(receiver.running());
}

// Stops the receiver from another thread; true when the stop returned within a bound far past
// what a loaded machine takes. A stop that hangs is ended by a second wake, so the thread ends.
bool stops_promptly(sipua::udp_receiver& receiver, sipua::udp_socket& socket) {
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        receiver.stop();
        stopped = true;
    });
    const bool prompt = wait_for([&] { return stopped.load(); }, 20s);
    if (!prompt) socket.wake();
    stopper.join();
    return prompt;
}

// The clock stands still, so the bounded join of the receiver's thread never gives up by itself,
// and the receiver's own wait lasts an hour: only the wake can end it.
class SipUdpReceiverStop : public ::testing::Test {
protected:
    winport::ManualClock clock;
    winport::ScopedClock clock_scope{clock};
    sipua::packet_queue queue;
    sipua::udp_socket socket{false};
    sipua::udp_receiver receiver{socket, queue, 3600 * 1000};
};

TEST_F(SipUdpReceiverStop, WakesTheWaitingReceiverAtOnce) {
    receiver.start();
    ASSERT_TRUE(wait_for([&] { return receiver.waits() == 1; }, 20s)) << "the receiver never waited";
    EXPECT_TRUE(stops_promptly(receiver, socket)) << "stop woke the waiting receiver";
    EXPECT_EQ(receiver.waits(), 1u) << "the wake ended the first wait";
    EXPECT_EQ(queue.size(), 0u);  // the wake datagram is empty and queues nothing
}

TEST_F(SipUdpReceiverStop, EndsAReceiverThatReadsTheWakeBeforeItWaits) {
    // The receiver has seen the running flag set and is held before its first read until the
    // stop has cleared the flag and its wake datagram lies in the socket: the read takes the
    // wake, and nothing is left to end a wait begun after it.
    std::atomic<bool> in_gap{false};
    std::atomic<int> reads{0};
    receiver.set_before_read([&] {
        if (reads++ != 0) return;
        in_gap = true;
        wait_for([&] { return !receiver.running(); }, 20s);
        sipua::wait_readable(socket.handle(), 20 * 1000);
    });
    receiver.start();
    ASSERT_TRUE(wait_for([&] { return in_gap.load(); }, 20s)) << "the receiver never came to its read";
    EXPECT_TRUE(stops_promptly(receiver, socket)) << "the stop ended the receiver caught before its read";
    EXPECT_EQ(receiver.waits(), 0u) << "the receiver took the empty read for a look at the flag";
    EXPECT_EQ(queue.size(), 0u);
}

TEST(SipUdpSocket, RefusesEmptySendsAndDestinationsOfTheWrongFamily) {
    sipua::udp_socket v6(true);
    sipua::udp_socket v4(false);
    if (!v6.valid()) GTEST_SKIP() << "this machine has no IPv6";
    const auto to_v4 = sipua::sock_address::loopback(false, 9);
    EXPECT_EQ(v4.send_to("", 0, to_v4, 0), 0);
    EXPECT_EQ(v4.send_to(nullptr, 5, to_v4, 0), 0);
    EXPECT_EQ(v6.send_to("x", 1, to_v4, 0), -1);
    EXPECT_EQ(v4.send_to("x", 1, sipua::sock_address(), 0), -1);
    EXPECT_EQ(v4.send_to("x", 1, to_v4, 0), 1);
}

TEST(SipUdpSocket, ReopenKeepsOrRenewsThePort) {
    sipua::udp_socket socket(false);
    const uint16_t port = socket.port();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(socket.reopen(false));
    EXPECT_EQ(socket.port(), port);
    ASSERT_TRUE(socket.reopen(true));
    EXPECT_NE(socket.port(), 0);
}

TEST(SipPacketQueue, TakesOnlyPacketsOfOneTo4000BytesAndGrowsPastItsFirstRing) {
    sipua::packet_queue queue;
    for (int32_t length : {0, -1, 4001, 70000}) {
        sipua::net_packet* bad = sipua::net_packet::create();
        bad->length = length;
        queue.push(bad);
    }
    EXPECT_EQ(queue.size(), 0u);
    for (int i = 1; i <= 200; ++i) {
        sipua::net_packet* packet = sipua::net_packet::create();
        packet->length = i;
        queue.push(packet);
    }
    ASSERT_EQ(queue.size(), 200u);
    for (int i = 1; i <= 200; ++i) {
        sipua::net_packet* packet = queue.pop();
        ASSERT_EQ(packet->length, i);
        packet->release();
    }
}

TEST(SipUdpSocket, SendsAndReceivesThroughTheEngineQueue) {
    sipua::packet_queue queue;
    sipua::sip_udp_socket sip(false, queue);
    sipua::sip_udp_socket other(false, queue);
    const std::string message = "OPTIONS sip:a@b SIP/2.0\r\n\r\n";
    EXPECT_EQ(
        sip.send(message.data(), int(message.size()), sipua::sock_address::loopback(false, other.port())),
        int(message.size()));
    ASSERT_TRUE(wait_for([&] { return queue.size() == 1; }));
    sipua::net_packet* packet = queue.pop();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(packet->data), size_t(packet->length)), message);
    EXPECT_EQ(packet->source.port(), sip.port());
    packet->release();
}

}  // namespace
