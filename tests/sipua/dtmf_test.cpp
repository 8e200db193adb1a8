#include <arpa/inet.h>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "capture_file.h"
#include "peers/run_tool.h"
#include "sipua/audio_packetizer.h"
#include "sipua/rtp_packet.h"
#include "temp_folder.h"

namespace sipua {
namespace {

using bytes = std::vector<uint8_t>;

constexpr uint32_t frame_ticks = 160;  // 20 ms at 8 kHz

// Captured frames of silence through the packetiser; the datagrams it queued, in order.
std::vector<bytes> send_frames(audio_packetizer& sender, uint32_t first_timestamp, int frames) {
    packet_queue queue;
    const bytes silence(160, 0xFF);
    for (int i = 0; i < frames; ++i)
        sender.packetize(silence.data(), silence.size(), first_timestamp + i * frame_ticks, queue);
    std::vector<bytes> out;
    while (net_packet* packet = queue.pop()) {
        EXPECT_EQ(packet_media_kind(*packet), media_kind::audio);
        out.emplace_back(packet->data, packet->data + packet->length);
        packet->release();
    }
    return out;
}

struct event_packet {
    uint8_t code;
    uint8_t flags;
    uint16_t duration;
    uint32_t timestamp;
    uint16_t sequence;
};

std::vector<event_packet> events_of(const std::vector<bytes>& datagrams) {
    std::vector<event_packet> events;
    for (const bytes& d : datagrams) {
        rtp_view view;
        EXPECT_EQ(read_rtp(d.data(), d.size(), view), rtp_fault::none);
        if (view.header.payload_type != telephone_event_payload_type) continue;
        EXPECT_EQ(view.payload_length, 4u);
        events.push_back({view.payload[0], view.payload[1], read_be16(view.payload + 2),
                          view.header.timestamp, view.header.sequence});
    }
    return events;
}

TEST(DtmfSend, DigitsAreTakenUpToTheFirstOtherCharacterOrAFullQueue) {
    struct queue_case {
        std::string text;
        size_t taken;
    };
    const queue_case cases[] = {{"12#", 3}, {"1x2", 1}, {"*0", 2},
                                {"", 0},    {"A", 0},   {std::string(120, '5'), 100}};
    for (const queue_case& c : cases) {
        dtmf_send_queue queue;
        EXPECT_EQ(queue.queue(c.text.data(), c.text.size()), c.taken) << c.text;
    }
    dtmf_send_queue full;
    full.queue(std::string(99, '1').c_str(), 99);
    EXPECT_EQ(full.queue("23", 2), 1u);
}

TEST(DtmfSend, EachDigitTakesSevenEventPacketsThenAGapOfAudio) {
    audio_packetizer sender(0, 42);
    ASSERT_EQ(sender.dtmf().queue("12#", 3), 3u);
    const std::vector<bytes> datagrams = send_frames(sender, 1000, 40);
    ASSERT_EQ(datagrams.size(), 40u);
    const std::vector<event_packet> events = events_of(datagrams);
    ASSERT_EQ(events.size(), 21u);
    const uint8_t codes[] = {1, 2, 11};
    for (size_t digit = 0; digit < 3; ++digit) {
        for (size_t i = 0; i < 7; ++i) {
            const event_packet& e = events[digit * 7 + i];
            EXPECT_EQ(e.code, codes[digit]);
            EXPECT_EQ(e.timestamp, 1000 + digit * 9 * frame_ticks);  // each event keeps its start
            EXPECT_EQ(e.duration, 800);
            EXPECT_EQ(e.flags, i >= 5 ? 0x8A : 0x0A) << digit << "/" << i;
        }
    }
    // Sequence numbers stay those of the audio packets they replaced: no gap for the receiver.
    for (size_t i = 0; i < datagrams.size(); ++i) EXPECT_EQ(read_be16(datagrams[i].data() + 2), i);
    // After the last digit's gap the queue is empty and audio flows again.
    rtp_view last;
    ASSERT_EQ(read_rtp(datagrams.back().data(), datagrams.back().size(), last), rtp_fault::none);
    EXPECT_EQ(last.header.payload_type, 0);
    EXPECT_EQ(last.payload_length, 160u);
}

TEST(DtmfReceive, RepeatsOfAnEventGiveOneDigitAndCodesMapToCharacters) {
    dtmf_digit_buffer digits;
    const uint8_t one[4] = {1, 0x0A, 3, 0x20};
    digits.take_event(one, 4, 100);
    digits.take_event(one, 4, 100);  // a repeat of the same event
    digits.take_event(one, 4, 900);  // the same key pressed again
    const uint8_t twelve[4] = {12, 0x8A, 3, 0x20};
    digits.take_event(twelve, 4, 1700);
    digits.take_event(twelve, 3, 2500);  // too short for an event record
    EXPECT_EQ(digits.read(nullptr, 0), 3u);
    char out[8] = {};
    EXPECT_EQ(digits.read(out, 2), 2u);
    EXPECT_EQ(std::string(out, 2), "11");
    EXPECT_EQ(digits.read(out, sizeof out), 1u);
    EXPECT_EQ(out[0], 'A');
    EXPECT_EQ(digits.read(nullptr, 0), 0u);
}

TEST(DtmfReceive, AFullBufferDropsFurtherDigits) {
    dtmf_digit_buffer digits;
    uint8_t event[4] = {5, 0x0A, 3, 0x20};
    for (uint32_t i = 0; i < 120; ++i) digits.take_event(event, 4, i);
    EXPECT_EQ(digits.read(nullptr, 0), dtmf_digit_buffer::max_digits);
}

// A loopback UDP socket; the test's far end.
class udp_endpoint {
public:
    udp_endpoint() : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address_;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address_), &length);
    }
    ~udp_endpoint() { close(fd_); }
    uint16_t port() const { return ntohs(address_.sin_port); }
    void send_to(const udp_endpoint& to, const bytes& data) const {
        sendto(fd_, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to.address_),
               sizeof to.address_);
    }
    // The next datagram, or empty after a bounded wait.
    bytes receive() const {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 2000) != 1) return {};
        bytes data(4000);
        const ssize_t got = recv(fd_, data.data(), data.size(), 0);
        data.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return data;
    }

private:
    int fd_;
    sockaddr_in address_{};
};

TEST(DtmfOverUdp, AnIndependentDissectorAndOurReceiveSideReadTheSameDigits) {
    audio_packetizer sender(0, 0x5150);
    ASSERT_EQ(sender.dtmf().queue("12#", 3), 3u);
    const udp_endpoint near_end;
    const udp_endpoint far_end;
    std::vector<bytes> received;
    dtmf_digit_buffer digits;
    for (const bytes& datagram : send_frames(sender, 0, 40)) {
        near_end.send_to(far_end, datagram);
        received.push_back(far_end.receive());
        rtp_view view;
        ASSERT_EQ(read_rtp(received.back().data(), received.back().size(), view), rtp_fault::none);
        if (view.header.payload_type == telephone_event_payload_type) {
            digits.take_event(view.payload, view.payload_length, view.header.timestamp);
        }
    }
    char text[8] = {};
    ASSERT_EQ(digits.read(text, sizeof text), 3u);
    EXPECT_EQ(std::string(text, 3), "12#");

    TempFolder folder;
    const std::string capture = (folder.path() / "dtmf.pcap").string();
    const std::string decoded = (folder.path() / "decoded.txt").string();
    write_capture(capture, received, near_end.port(), far_end.port());
    ASSERT_TRUE(peers::run_tool({"tshark", "-n",
                                 "-r",     capture,
                                 "-d",     "udp.port==" + std::to_string(far_end.port()) + ",rtp",
                                 "-o",     "rtpevent.event_payload_type_value:101",
                                 "-Y",     "rtpevent",
                                 "-T",     "fields",
                                 "-e",     "rtpevent.event_id",
                                 "-e",     "rtpevent.volume",
                                 "-e",     "rtpevent.duration",
                                 "-e",     "rtpevent.end_of_event"},
                                decoded));
    std::ifstream in(decoded);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 21u);
    const char* codes[] = {"1", "2", "11"};
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string end = i % 7 >= 5 ? "1" : "0";
        EXPECT_EQ(lines[i], std::string(codes[i / 7]) + "\t10\t800\t" + end) << i;
    }
}

}  // namespace
}  // namespace sipua
