// The framed TCP line against our framing peer, with the clock driven by the test.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "peers/sipframe_peer.h"
#include "read_counting_clock.h"
#include "sipua/sip_socket.h"
#include "wait_for.h"
#include "winport/clock.h"

namespace {

using namespace std::chrono_literals;

// An idle pass of the line's loop reads the clock three times: this many reads are more than three
// whole passes at the clock's current time.
constexpr uint64_t line_passes_reads = 12;

sipua::sock_address address_of(const sockaddr_storage& storage) {
    sipua::sock_address address;
    std::memcpy(static_cast<void*>(&address), &storage, sizeof address);
    return address;
}

// A port on 127.0.0.1 where nothing listens.
sipua::sock_address closed_port() {
    const int handle = socket(AF_INET, SOCK_STREAM, 0);
    auto address = sipua::sock_address::loopback(false, 0);
    socklen_t length = address.length();
    bind(handle, &address.any, length);
    getsockname(handle, &address.any, &length);
    close(handle);
    return address;
}

class SipTcpLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.listening());
        line = std::make_unique<sipua::sip_tcp_socket>(false, queue);
    }
    void TearDown() override { line.reset(); }

    // Sends a first message, which opens the line; the line's announcement of the connection is
    // taken as the engine would, after which messages go out.
    void connect() {
        send("REGISTER first");
        ASSERT_TRUE(peer.wait_until([&] { return peer.connected(); }));
        ASSERT_TRUE(wait_for([&] { return line->take_reconnected(); }));
    }
    int send(const std::string& text, const sipua::sock_address* to = nullptr) {
        return line->send(text.data(), int(text.size()), to ? *to : destination);
    }
    bool peer_saw(uint8_t type, const std::string& text) {
        return peer.wait_until([&] {
            for (const auto& frame : peer.frames()) {
                if (frame.type == type && frame.text == text) return true;
            }
            return false;
        });
    }

    // Only the line thread reads it.
    ReadCountingClock clock;
    winport::ScopedClock clock_scope{clock};
    peers::sipframe_peer peer;
    const sipua::sock_address destination = address_of(peer.address());
    sipua::packet_queue queue;
    std::unique_ptr<sipua::sip_tcp_socket> line;
};

TEST_F(SipTcpLine, KeepAlivesAreConsumedAnd4000BytesPassBothWays) {
    connect();
    const std::string longest(4000, 'm');
    EXPECT_EQ(send(longest), 4000);
    EXPECT_TRUE(peer_saw(0, longest));

    peer.send_keep_alive();
    peer.send_frame(0, longest);
    ASSERT_TRUE(wait_for([&] { return queue.size() == 1; }));
    sipua::net_packet* packet = queue.pop();
    EXPECT_EQ(packet->length, 4000);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(packet->data), 4000), longest);
    EXPECT_TRUE(sipua::addresses_equal(packet->source, destination));
    packet->release();
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(peer.connections(), 1);
}

TEST_F(SipTcpLine, TheBodyOfAFrameOfAnotherTypeIsSkipped) {
    // A SIP frame of "INJECTED MESSAGE" (length 21), as the body of a frame of another type.
    const std::string framed_message = std::string("\0\0\0\x15\0", 5) + "INJECTED MESSAGE";
    const struct {
        uint8_t type;
        std::string body;
    } others[] = {
        {1, "a keep-alive with text"},
        {2, std::string(4000, 'b')},
        {0xff, framed_message},
    };
    connect();
    for (size_t i = 0; i < std::size(others); ++i) {
        peer.send_frame(others[i].type, others[i].body);
        peer.send_frame(0, "NOTIFY " + std::to_string(i));
    }
    for (size_t i = 0; i < std::size(others); ++i) {
        SCOPED_TRACE(int(others[i].type));
        ASSERT_TRUE(wait_for([&] { return queue.size() > 0; }));
        sipua::net_packet* packet = queue.pop();
        EXPECT_EQ(std::string(reinterpret_cast<char*>(packet->data), size_t(packet->length)),
                  "NOTIFY " + std::to_string(i));
        packet->release();
    }
    EXPECT_EQ(peer.connections(), 1) << "the line stays up";
}

TEST_F(SipTcpLine, AFrameLengthOutOfBoundsClosesTheLineWhichReconnects) {
    connect();
    const std::string bad_headers[] = {
        std::string("\0\0\x0f\xa6\0", 5),  // 4006: 4001 bytes of text
        std::string("\0\0\0\3\0", 5),      // shorter than its own header
        std::string("\xff\xff\xff\xff\0", 5),
    };
    int connections = 1;
    for (const std::string& header : bad_headers) {
        peer.send_raw(header + std::string(100, 'x'));
        ++connections;
        ASSERT_TRUE(peer.wait_until([&] { return peer.connections() == connections && peer.connected(); }))
            << "header of length field " << int(uint8_t(header[2])) << "," << int(uint8_t(header[3]));
    }
    EXPECT_EQ(queue.size(), 0u);
}

TEST_F(SipTcpLine, AFullPendingBufferRefusesTheSendAndANewDestinationEmptiesIt) {
    const sipua::sock_address nowhere = closed_port();
    const std::string block(3000, 'p');
    EXPECT_EQ(send(block, &nowhere), 3000);
    EXPECT_EQ(send(block, &nowhere), 3000);
    EXPECT_EQ(send(block, &nowhere), 0);

    EXPECT_EQ(send("REGISTER moved"), 14);
    ASSERT_TRUE(peer.wait_until([&] { return peer.connected(); }));
    ASSERT_TRUE(wait_for([&] { return line->take_reconnected(); }));
    EXPECT_EQ(send("REGISTER again"), 14);
    EXPECT_TRUE(peer_saw(0, "REGISTER again"));
    for (const auto& frame : peer.frames()) EXPECT_NE(frame.text, block);
}

TEST_F(SipTcpLine, SilenceBringsAKeepAliveAfter30SecondsAndAReconnectAfter60) {
    connect();
    clock.advance(31s);
    EXPECT_TRUE(peer_saw(1, ""));
    EXPECT_EQ(peer.connections(), 1);
    clock.advance(30s);
    EXPECT_TRUE(peer.wait_until([&] { return peer.connections() == 2; }));
    EXPECT_TRUE(wait_for([&] { return line->take_reconnected(); }));
}

TEST_F(SipTcpLine, ReceivedFramesPutTheKeepAliveOff) {
    connect();
    clock.advance(25s);
    peer.send_keep_alive();
    peer.send_frame(0, "NOTIFY");
    ASSERT_TRUE(wait_for([&] { return queue.size() == 1; }));
    queue.pop()->release();
    clock.advance(10s);  // 35 s since the connect, 10 s since the last frame
    // A keep-alive the line decided on in those passes goes out before the message sent after them.
    ASSERT_TRUE(clock.wait_reads(line_passes_reads));
    send("REGISTER sentinel");
    ASSERT_TRUE(peer_saw(0, "REGISTER sentinel"));
    for (const auto& frame : peer.frames()) EXPECT_NE(frame.type, 1);
}

struct ProbeCase {
    std::chrono::milliseconds before_probe;
    std::chrono::milliseconds after_probe;
};

TEST_F(SipTcpLine, AProbeEndsALineThatStaysSilent) {
    const ProbeCase cases[] = {
        {0ms, 2100ms},    // a recent receive: the line gets 2 s to hear something
        {101000ms, 0ms},  // a line silent for more than 100 s is renewed at once
    };
    connect();
    int connections = 1;
    for (const auto& c : cases) {
        clock.advance(c.before_probe);
        line->probe();
        clock.advance(c.after_probe);
        ++connections;
        ASSERT_TRUE(peer.wait_until([&] { return peer.connections() == connections; }));
        ASSERT_TRUE(wait_for([&] { return line->take_reconnected(); }));
    }
}

TEST_F(SipTcpLine, AProbeOfALiveLineLeavesItOpenWhenAFrameArrives) {
    connect();
    line->probe();
    peer.send_keep_alive();
    // The message behind the keep-alive tells that the line has read it.
    peer.send_frame(0, "NOTIFY");
    ASSERT_TRUE(wait_for([&] { return queue.size() == 1; }));
    queue.pop()->release();
    clock.advance(2100ms);
    // A line closed in those passes would reconnect to send the message sent after them.
    ASSERT_TRUE(clock.wait_reads(line_passes_reads));
    send("REGISTER sentinel");
    ASSERT_TRUE(peer_saw(0, "REGISTER sentinel"));
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_EQ(peer.frames().back().connection, 1);
}

TEST_F(SipTcpLine, ThePeerRelaysMessagesAsDatagramsAndBack) {
    // The SIP server behind the peer: a datagram socket of the test.
    const int server = socket(AF_INET, SOCK_DGRAM, 0);
    auto server_address = sipua::sock_address::loopback(false, 0);
    socklen_t length = server_address.length();
    ASSERT_EQ(bind(server, &server_address.any, length), 0);
    getsockname(server, &server_address.any, &length);
    peer.relay_to(&server_address.any, length);
    connect();

    EXPECT_EQ(send("OPTIONS sip:server SIP/2.0"), 26);
    char datagram[100] = {};
    sockaddr_storage from{};
    socklen_t from_length = sizeof from;
    ASSERT_TRUE(sipua::wait_readable(server, hang_guard::limit_ms(3000)) > 0);
    const ssize_t got =
        recvfrom(server, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &from_length);
    EXPECT_EQ(std::string(datagram, size_t(std::max<ssize_t>(got, 0))), "OPTIONS sip:server SIP/2.0");

    const std::string answer = "SIP/2.0 200 OK";
    sendto(server, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), from_length);
    ASSERT_TRUE(wait_for([&] { return queue.size() == 1; }));
    sipua::net_packet* packet = queue.pop();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(packet->data), size_t(packet->length)), answer);
    packet->release();
    close(server);
}

TEST(SipTcpLineFamily, ConnectsOnlyToADestinationOfItsOwnFamily) {
    peers::sipframe_peer v6_peer(true);
    if (!v6_peer.listening()) GTEST_SKIP() << "this machine has no IPv6 loopback";
    peers::sipframe_peer v4_peer(false);
    ReadCountingClock clock;
    winport::ScopedClock clock_scope{clock};
    sipua::packet_queue queue;
    sipua::sip_tcp_socket line(true, queue);
    const sipua::sock_address v4 = address_of(v4_peer.address());
    EXPECT_EQ(line.send("REGISTER", 8, v4), 8);  // queued, but the line never connects
    // Each attempt to connect reads the clock: the line has tried several times.
    ASSERT_TRUE(clock.wait_reads(4));

    const sipua::sock_address v6 = address_of(v6_peer.address());
    EXPECT_EQ(line.send("REGISTER", 8, v6), 8);
    EXPECT_TRUE(v6_peer.wait_until([&] { return v6_peer.connected(); }));
    EXPECT_TRUE(wait_for([&] { return line.take_reconnected(); }));
    EXPECT_EQ(line.send("REGISTER 2", 10, v6), 10);
    EXPECT_TRUE(v6_peer.wait_until([&] {
        for (const auto& frame : v6_peer.frames()) {
            if (frame.text == "REGISTER 2") return true;
        }
        return false;
    }));
    // The line left the IPv4 destination long before its message went out to the IPv6 one.
    EXPECT_EQ(v4_peer.connections(), 0);
}

TEST(SipSocketHolder, ARegistrationOfTheOtherKindReplacesTheSocketAndEndsTheLine) {
    peers::sipframe_peer peer;
    sipua::packet_queue queue;
    sipua::sip_socket_holder holder(false, queue);
    EXPECT_EQ(holder.current(), nullptr);
    holder.select(true);
    sipua::sip_socket_base* line = holder.current();
    ASSERT_TRUE(line && line->is_tcp());
    line->send("REGISTER", 8, address_of(peer.address()));
    ASSERT_TRUE(peer.wait_until([&] { return peer.connected(); }));
    holder.select(true);
    EXPECT_EQ(holder.current(), line);  // the same kind is kept

    holder.select(false);
    ASSERT_NE(holder.current(), nullptr);
    EXPECT_FALSE(holder.current()->is_tcp());
    EXPECT_TRUE(peer.wait_until([&] { return !peer.connected(); }));
}

}  // namespace
