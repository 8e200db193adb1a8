// The relay client against Debian's coturn on the loopback (long-term credentials, turnutils_peer
// as the echoing peer), seen on the wire through a recording forwarder; its timers on the test's
// clock against a server that never answers; damaged datagrams.

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "hang_guard.h"
#include "media_test_support.h"
#include "relay_server.h"
#include "sipua/byte_order.h"
#include "sipua/ice_paths.h"
#include "sipua/stun_client.h"
#include "temp_folder.h"

namespace sipua {
namespace {

using namespace std::chrono_literals;
using bytes = std::vector<uint8_t>;

// A non-blocking UDP socket on 127.0.0.1 at a port of the kernel's choice.
struct loopback_socket {
    loopback_socket() {
        handle = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        address = sock_address::loopback(false, 0);
        bind(handle, &address.any, sizeof address.v4);
        socklen_t length = sizeof address.v4;
        getsockname(handle, &address.any, &length);
    }
    ~loopback_socket() { close(handle); }
    // The next datagram within `wait`, empty when none.
    bytes receive(std::chrono::milliseconds wait, sock_address* from = nullptr) {
        pollfd ready{handle, POLLIN, 0};
        if (poll(&ready, 1, int(wait.count())) != 1) return {};
        bytes data(2048);
        sock_address source;
        socklen_t length = sizeof source.v6;
        const ssize_t n = recvfrom(handle, data.data(), data.size(), 0, &source.any, &length);
        data.resize(n > 0 ? size_t(n) : 0);
        if (from) *from = source;
        return data;
    }
    void send(const bytes& data, const sock_address& to) { sendto(handle, data.data(), data.size(), 0, &to.any, sizeof to.v4); }

    int handle = -1;
    sock_address address;
};

// What the client reported, in order.
struct recording_callback : StunSocket::Callback {
    void on_binding_success(StunClientImpl*) override { events.push_back("binding ok"); }
    void on_binding_failure(StunClientImpl*) override { events.push_back("binding failed"); }
    void on_allocate_success(StunClientImpl*) override { events.push_back("allocated"); }
    void on_allocate_failure(StunClientImpl*) override { events.push_back("allocate failed"); }
    void on_allocation_released(StunClientImpl*) override { events.push_back("released"); }
    void on_refresh_failure(StunClientImpl*) override { events.push_back("refresh failed"); }
    void on_channel_bound(StunClientImpl*, uint32_t index) override {
        events.push_back("bound " + std::to_string(index));
    }
    void on_channel_bind_failure(StunClientImpl*, uint32_t index) override {
        events.push_back("bind failed " + std::to_string(index));
    }
    void on_channel_data(StunClientImpl*, uint32_t index, const uint8_t* data, size_t length) override {
        events.push_back("data " + std::to_string(index) + " " + std::string(reinterpret_cast<const char*>(data), length));
    }
    void on_data_indication(StunClientImpl*, const uint8_t*, size_t length, const sock_address&) override {
        events.push_back("indication " + std::to_string(length));
    }
    bool has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    std::vector<std::string> events;
};

// The attribute types of a STUN message, in order.
std::vector<uint16_t> attribute_types(const bytes& message) {
    std::vector<uint16_t> types;
    stun_reader reader(message.data(), message.size());
    uint16_t type;
    const uint8_t* value;
    size_t size;
    while (reader.next(type, value, size)) types.push_back(type);
    return types;
}

uint32_t lifetime_of(const bytes& message) {
    stun_reader reader(message.data(), message.size());
    uint16_t type;
    const uint8_t* value;
    size_t size;
    while (reader.next(type, value, size))
        if (type == stun_attr_lifetime && size == 4) return read_be32(value);
    return 0xFFFFFFFF;
}

class StunClient : public ::testing::Test {
protected:
    void start_relay(const char* password = "s3cret") {
        std::string error;
        ASSERT_TRUE(relay.start(0, folder / "relay", {{"alice", "s3cret"}}, error)) << error;
        ASSERT_TRUE(echo.start(folder / "echo", error)) << error;
        server = sock_address::loopback(false, relay.port());
        client = std::make_unique<StunClientImpl>(
            stun_client_config{ours.handle, &events, forwarder.address, "alice", password, &time.clock});
    }
    // Moves datagrams between the client's socket, the forwarder and coturn (recording what the
    // client sent), feeding the client and ticking it, until `condition` holds; the test's clock
    // moves `step` per round. While coturn owes the answer to a request the clock stands still:
    // on a busy machine its answer may take longer in real time than the client's retransmissions
    // take on the test's clock, and the client would time out against a relay that is only slow.
    template <typename Condition>
    bool pump(Condition condition, std::chrono::milliseconds step = 10ms, int rounds = 400) {
        bool answer_owed = false;
        for (int i = 0; i < rounds; ++i) {
            if (condition()) return true;
            sock_address from;
            for (bytes d = forwarder.receive(answer_owed ? hang_guard::limit(10s) : 1ms, &from); !d.empty();
                 d = forwarder.receive(0ms, &from)) {
                if (addresses_equal(from, ours.address)) {
                    sent.push_back(d);
                    forwarder.send(d, server);
                    answer_owed = answer_owed || is_request(d);
                } else {
                    received.push_back(d);
                    forwarder.send(d, ours.address);
                    answer_owed = false;
                }
            }
            for (bytes d = ours.receive(1ms); !d.empty(); d = ours.receive(0ms))
                if (client) client->input(d.data(), d.size());
            time.advance(step);
            if (client) client->tick();
        }
        return condition();
    }
    // A STUN request (class bits 0), which coturn answers; indications and channel data are not.
    static bool is_request(const bytes& d) {
        return d.size() >= 20 && (d[0] & 0xC0) == 0 && (read_be16(d.data()) & 0x0110) == 0;
    }
    static std::vector<bytes> of_type(const std::vector<bytes>& datagrams, uint16_t type) {
        std::vector<bytes> out;
        for (const bytes& d : datagrams)
            if (d.size() >= 20 && read_be16(d.data()) == type) out.push_back(d);
        return out;
    }
    std::vector<bytes> sent_of_type(uint16_t type) const { return of_type(sent, type); }
    std::vector<bytes> received_of_type(uint16_t type) const { return of_type(received, type); }

    TempFolder folder;
    devservice::RelayServer relay;
    devservice::RelayEchoPeer echo;
    manual_media_clock time;
    loopback_socket ours;
    loopback_socket forwarder;
    sock_address server;
    recording_callback events;
    std::unique_ptr<StunClientImpl> client;
    std::vector<bytes> sent;      // by the client, in order
    std::vector<bytes> received;  // from coturn, in order
};

TEST_F(StunClient, BindingAllocationRefreshChannelAndReleaseAgainstCoturn) {
    start_relay();
    client->start_binding();
    ASSERT_TRUE(pump([&] { return events.has("binding ok"); })) << relay.log();
    sock_address mapped;
    ASSERT_TRUE(client->mapped_address(mapped));
    EXPECT_TRUE(addresses_equal(mapped, forwarder.address)) << "coturn saw the forwarder's address";

    client->allocate(600, false, false);
    ASSERT_TRUE(pump([&] { return events.has("allocated"); })) << relay.log();
    // The first one is challenged, the last is the signed repeat (a loaded machine may add a
    // retransmission of either, the same bytes again).
    const auto allocates = sent_of_type(0x0003);
    ASSERT_GE(allocates.size(), 2u);
    const bytes& first = allocates.front();
    const bytes& signed_again = allocates.back();
    EXPECT_EQ(bytes(first.begin() + 8, first.begin() + 20), bytes(signed_again.begin() + 8, signed_again.begin() + 20))
        << "the same transaction id";
    EXPECT_EQ(attribute_types(first), (std::vector<uint16_t>{0x0019, 0x000D, 0x0017}));
    EXPECT_EQ(attribute_types(signed_again),
              (std::vector<uint16_t>{0x0019, 0x000D, 0x0017, 0x0006, 0x0015, 0x0014, 0x0008}));
    sock_address relayed;
    ASSERT_TRUE(client->relayed_address(relayed));
    char text[64];
    path_text(relayed, text, sizeof text);
    EXPECT_EQ(std::string(text).rfind("127.0.0.1:", 0), 0u) << text;
    EXPECT_TRUE(client->allocation_mapped_address(mapped));

    // The first refresh comes 565 s after the allocation, signed; it is answered: unanswered, its
    // ten sends would end in a refresh failure within 5 s.
    time.advance(560s);
    client->tick();
    EXPECT_TRUE(sent_of_type(0x0004).empty());
    // Counted before the refresh leaves: on a loaded machine coturn's answer can already be in
    // while the refresh itself is being forwarded.
    const size_t answered = received_of_type(0x0104).size();
    time.advance(4900ms);
    ASSERT_TRUE(pump([&] { return !sent_of_type(0x0004).empty(); }, 10ms, 100));
    EXPECT_EQ(attribute_types(sent_of_type(0x0004)[0]).back(), 0x0008);
    // Coturn's answer reaches the client while its clock stands still; then 6 s of its clock
    // pass, past the 5 s in which an unanswered refresh fails.
    ASSERT_TRUE(pump([&] { return received_of_type(0x0104).size() > answered; }, 0ms, 5000)) << relay.log();
    pump([] { return false; }, 10ms, 600);
    EXPECT_FALSE(events.has("refresh failed")) << relay.log();
    EXPECT_LT(sent_of_type(0x0004).size(), 10u) << "answered before the sends ran out";
    EXPECT_EQ(client->lifetime(), 600u);

    const sock_address peer = sock_address::loopback(false, echo.port());
    EXPECT_EQ(client->send_channel_data(0, reinterpret_cast<const uint8_t*>("x"), 1), 0u) << "not bound yet";
    client->bind_channel(0, peer);
    ASSERT_TRUE(pump([&] { return events.has("bound 0"); })) << relay.log();
    EXPECT_TRUE(client->channel_peer(0, nullptr));
    EXPECT_EQ(client->send_channel_data(0, reinterpret_cast<const uint8_t*>("hello"), 5), 5u);
    EXPECT_TRUE(pump([&] { return events.has("data 0 hello"); })) << "turnutils_peer's echo came back";
    const bytes too_long(1997, 1);
    EXPECT_EQ(client->send_channel_data(0, too_long.data(), too_long.size()), 0u);

    client.reset();
    const auto refreshes = sent_of_type(0x0004);
    // The destructor's Refresh went out on the client's socket: forward it.
    ASSERT_TRUE(pump([&] { return sent_of_type(0x0004).size() > refreshes.size(); }));
    EXPECT_EQ(lifetime_of(sent_of_type(0x0004).back()), 0u);
    EXPECT_TRUE(hang_guard::poll_until([&] { return relay.log().find("lifetime=0") != std::string::npos; }, 10s, 20ms))
        << relay.log();
}

TEST_F(StunClient, AWrongPasswordIsRefusedFiveTimesThenReported441) {
    start_relay("wrong");
    client->allocate(0, false, false);
    ASSERT_TRUE(pump([&] { return events.has("allocate failed"); })) << relay.log();
    EXPECT_EQ(client->last_error().code, 441);
    EXPECT_STREQ(client->last_error().reason, "wrong password");
    EXPECT_GE(sent_of_type(0x0003).size(), 5u) << "the unsigned one and four signed repeats";
    EXPECT_EQ(events.events, std::vector<std::string>{"allocate failed"}) << "reported once";
    EXPECT_EQ(lifetime_of(sent_of_type(0x0003)[0]), 600u) << "0 asks for 600 s";
}

// Against a socket that only listens: the retransmission schedules and what is asked.
class SilentServer : public ::testing::Test {
protected:
    SilentServer()
        : client(stun_client_config{ours.handle, &events, server.address, "alice", "s3cret", &time.clock}) {}

    // Ticks every 10 ms of the test's clock for `span`; the requests that arrived with their times.
    std::vector<std::pair<uint64_t, bytes>> run(std::chrono::milliseconds span) {
        std::vector<std::pair<uint64_t, bytes>> arrived;
        // Takes what the client has sent so far: a marker sent after it from the client's own
        // socket arrives behind it.
        const bytes marker = {'m', 'a', 'r', 'k'};
        const auto take = [&] {
            ours.send(marker, server.address);
            for (bytes d = server.receive(10s); !d.empty() && d != marker; d = server.receive(10s))
                arrived.emplace_back(time.now(), d);
        };
        for (auto passed = 0ms; passed < span; passed += 10ms) {
            take();
            time.advance(10ms);
            client.tick();
        }
        take();
        return arrived;
    }

    manual_media_clock time;
    loopback_socket ours;
    loopback_socket server;
    recording_callback events;
    StunClientImpl client;
};

TEST_F(SilentServer, ABindingIsSentSixTimesAbout255MsApartThenFails408) {
    client.start_binding();
    const auto arrived = run(2000ms);
    ASSERT_EQ(arrived.size(), 6u);
    for (size_t i = 1; i < arrived.size(); ++i) {
        EXPECT_GE(arrived[i].first - arrived[i - 1].first, 255u);
        EXPECT_LE(arrived[i].first - arrived[i - 1].first, 270u);
    }
    EXPECT_EQ(events.events, (std::vector<std::string>{"binding failed"}));
    EXPECT_EQ(client.last_error().code, 408);
    EXPECT_STREQ(client.last_error().reason, "request timeout");
}

TEST_F(SilentServer, AnAllocateIsSentSixTimesHalfASecondApartWithTheClampedLifetime) {
    struct clamp_case {
        uint32_t asked;
        uint32_t sent;
    };
    for (const clamp_case c : {clamp_case{0, 600}, {30, 60}, {59, 60}, {61, 61}, {4000, 3600}, {7200, 3600}})
        EXPECT_EQ(StunClientImpl::clamp_lifetime(c.asked), c.sent) << c.asked;
    client.allocate(30, false, true);
    const auto arrived = run(4000ms);
    ASSERT_EQ(arrived.size(), 6u);
    EXPECT_EQ(lifetime_of(arrived[0].second), 60u);
    EXPECT_EQ(attribute_types(arrived[0].second), (std::vector<uint16_t>{0x0019, 0x000D, 0x0017, 0x001A}));
    EXPECT_EQ(arrived[5].first - arrived[0].first, 2500u);
    EXPECT_EQ(events.events, (std::vector<std::string>{"allocate failed"}));
    EXPECT_EQ(client.last_error().code, 408);
}

TEST_F(SilentServer, DamagedDatagramsAreDroppedAndOnlyWholeOnesReported) {
    client.start_binding();
    const auto arrived = run(10ms);
    ASSERT_EQ(arrived.size(), 1u);
    const bytes& request = arrived[0].second;
    // A Binding success with the request's id and one attribute.
    const auto success = [&](uint16_t type, const bytes& value, uint16_t declared) {
        bytes m(20);
        write_be16(m.data(), 0x0101);
        write_be32(m.data() + 4, stun_magic_cookie);
        std::memcpy(m.data() + 8, request.data() + 8, 12);
        bytes attribute(4);
        write_be16(attribute.data(), type);
        write_be16(attribute.data() + 2, declared);
        attribute.insert(attribute.end(), value.begin(), value.end());
        while (attribute.size() % 4) attribute.push_back(0);
        m.insert(m.end(), attribute.begin(), attribute.end());
        write_be16(m.data() + 2, uint16_t(m.size() - 20));
        return m;
    };
    const bytes v4 = {0, 1, 0x12, 0x34, 127, 0, 0, 1};
    bytes v4_of_20(20, 0);
    v4_of_20[1] = 1;
    struct datagram_case {
        const char* what;
        bytes data;
        const char* event;  // null: nothing reported
    };
    bytes cut_length = success(0x0001, v4, 8);
    write_be16(cut_length.data() + 2, 40);  // the message claims more than the datagram holds
    bytes odd_length = success(0x0001, v4, 8);
    write_be16(odd_length.data() + 2, 10);
    const datagram_case cases[] = {
        {"channel data longer than the datagram", {0x40, 0x03, 0x00, 0x09, 'a', 'b'}, nullptr},
        {"channel data of a channel never bound", {0x40, 0x07, 0x00, 0x02, 'o', 'k'}, "data 7 ok"},
        {"a message longer than the datagram", cut_length, nullptr},
        {"a length that is no multiple of 4", odd_length, nullptr},
        {"an attribute past the message", success(0x0001, v4, 200), "binding failed"},
        {"an IPv4 address of 20 bytes", success(0x0020, v4_of_20, 20), "binding failed"},
        {"a whole answer", success(0x0001, v4, 8), "binding ok"},
    };
    for (const datagram_case& c : cases) {
        events.events.clear();
        client.input(c.data.data(), c.data.size());
        if (c.event)
            EXPECT_EQ(events.events, (std::vector<std::string>{c.event})) << c.what;
        else
            EXPECT_TRUE(events.events.empty()) << c.what;
    }
    sock_address mapped;
    ASSERT_TRUE(client.mapped_address(mapped));
    EXPECT_EQ(mapped.port(), 0x1234);
}

}  // namespace
}  // namespace sipua
