// One libFuzzer target over what the SIP user agent reads from the network. The first byte picks
// the reader; the rest is one datagram, or for the media readers a run of datagrams, each preceded
// by its length (two bytes, big-endian). Datagrams of the reliable line get the line's RTP header
// fields and a CRC that matches, so the inputs reach the chunks behind the checksum.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sipua/avs_session.h"
#include "sipua/checksums.h"
#include "sipua/h264_depacketizer.h"
#include "sipua/net_address.h"
#include "sipua/net_packet.h"
#include "sipua/rtp_packet.h"
#include "sipua/rtp_reorder_buffer.h"
#include "sipua/sip_clock.h"
#include "sipua/sip_message.h"
#include "sipua/stun_message.h"

namespace {

using namespace sipua;

enum reader : uint8_t { sip_and_sdp, stun, rtp_h264, reliable_line_avs, reader_count };

// The datagrams of `data`, each after its two-byte length (a length past the end takes the rest).
std::vector<std::vector<uint8_t>> datagrams_of(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> out;
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t length = std::min<size_t>(size_t(data[at]) << 8 | data[at + 1], size - at - 2);
        out.emplace_back(data + at + 2, data + at + 2 + length);
        at += 2 + length;
    }
    return out;
}

void read_sip(const uint8_t* data, size_t size) {
    bool valid = false;
    const sock_address peer = sock_address::loopback(false, 5060);
    if (sip_message* message = sip_message::parse(peer, reinterpret_cast<const char*>(data), size, valid))
        message->release();
}

void read_stun(const uint8_t* data, size_t size) {
    stun_classify(data, size);
    stun_check check{};
    stun_parse_check(data, size, check);
    stun_error error{};
    stun_parse_error(data, size, error);
    if (size < 20) return;
    stun_reader reader(data, size);
    uint16_t type = 0;
    const uint8_t* value = nullptr;
    size_t length = 0;
    while (reader.next(type, value, length)) {
        sock_address address;
        stun_decode_address(value, length, true, data + 8, address);
        stun_decode_address(value, length, false, data + 8, address);
    }
}

struct ignored_frames final : if_h264_frame_sink {
    void put_frame(const h264_frame&) override {}
};

// As the media channel takes video: checked header, reorder buffer, depacketiser.
void read_rtp_h264(const uint8_t* data, size_t size) {
    constexpr uint8_t h264_payload_type = 96;
    ignored_frames frames;
    h264_depacketizer depacketizer(frames);
    depacketizer.set_payload_type(h264_payload_type);
    sip_clock clock;
    rtp_reorder_buffer order(clock, depacketizer);
    for (const std::vector<uint8_t>& datagram : datagrams_of(data, size)) {
        if (datagram.empty()) continue;
        net_packet* packet = net_packet::create();
        if (!packet) return;
        const size_t length = std::min(datagram.size(), sizeof packet->data);
        std::memcpy(packet->data, datagram.data(), length);
        packet->length = int(length);
        rtp_view view;
        if (read_rtp(packet->data, length, view) == rtp_fault::none) order.put(*packet, view);
        packet->release();
    }
}

struct silent_transfer final : if_rtp_transfer {
    int send_audio(const uint8_t*, size_t length) override { return int(length); }
    int send_video(const uint8_t*, size_t length) override { return int(length); }
};

// Version 2 and payload type 122 kept from the input's marker bit, the CRC over the datagram with
// its own field zero. The datagram is held to what a received packet carries: the line refuses a
// longer one as it could not have come from its socket.
void make_intact(std::vector<uint8_t>& datagram) {
    datagram.resize(std::clamp<size_t>(datagram.size(), 12, net_packet::capacity));
    datagram[0] = 0x80;
    datagram[1] = uint8_t((datagram[1] & 0x80) | 122);
    std::memset(datagram.data() + 4, 0, 4);
    const uint32_t crc = crc32_compute(datagram.data(), datagram.size());
    for (int i = 0; i < 4; ++i) datagram[4 + i] = uint8_t(crc >> (8 * i));
}

void read_reliable_line(const uint8_t* data, size_t size) {
    silent_transfer transfer;
    sip_clock clock;
    rtp_send_queue audio_send, video_send;
    rtp_read_queue audio_read, video_read;
    rtp_stat_info info{};
    rtp_stat_counter stats(info);
    avs_session_impl session(transfer, clock, audio_send, video_send, audio_read, video_read, stats);
    for (std::vector<uint8_t>& datagram : datagrams_of(data, size)) {
        make_intact(datagram);
        if (!utcp_datagram_intact(datagram.data(), datagram.size())) __builtin_trap();
        session.input(datagram.data(), datagram.size());
    }
    while (if_media_sample* sample = audio_read.pop()) sample->release();
    while (if_media_sample* sample = video_read.pop()) sample->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* rest = data + 1;
    const size_t rest_size = size - 1;
    switch (data[0] % reader_count) {
        case sip_and_sdp:
            read_sip(rest, rest_size);
            break;
        case stun:
            read_stun(rest, rest_size);
            break;
        case rtp_h264:
            read_rtp_h264(rest, rest_size);
            break;
        case reliable_line_avs:
            read_reliable_line(rest, rest_size);
            break;
        default:
            break;
    }
    return 0;
}
