/*
 * Joins two RTP channels in memory so that what one sends, the other receives, with no sockets in
 * between. Audio put in the near channel's send queue leaves through one wire and enters the far
 * channel; the far channel's audio returns through the other. Code under test sees the near side
 * through the session interface, while a test feeds and drains the far side through far(). Both
 * channels advance when periodic() is called.
 */
#pragma once

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "playlib/audio_codec.h"
#include "sipua/rtp_channel.h"
#include "sipua/rtp_session.h"

namespace playlib {

// One call's media without the SIP engine: our side's RTP channel, behind the `if_rtp_session`
// the player and sender run on, joined back to back with the far end's channel. The test's
// worker drives both as the RTP session's worker would.
class call_pair final : public sipua::if_rtp_session {
public:
    explicit call_pair(const sipua::codec_record& codec, const sipua::sip_clock& clock)
        : near_(clock, near_stats_, to_far_), far_(clock, far_stats_, to_near_) {
        // A channel needs its wire at construction and a wire needs the opposite channel, so the
        // wires start with a null target and are joined here. Packets may be carried only after
        // this point, since carry() dereferences the pointer.
        to_far_.other = &far_;
        to_near_.other = &near_;
        for (sipua::rtp_channel* channel : {&near_, &far_}) {
            channel->audio_payloads().add(codec);
            channel->audio_send_queue().set_capacity(50);
            channel->set_audio_codec(codec);
        }
    }

    uint8_t get_flag() override { return 0; }
    sipua::if_rtp_writer* video_writer() override { return nullptr; }
    sipua::if_rtp_reader* video_reader() override { return nullptr; }
    sipua::if_rtp_writer* audio_writer() override { return &near_.audio_send_queue(); }
    sipua::if_rtp_reader* audio_reader() override { return &near_.audio_read_queue(); }
    size_t read_dtmf(char* buffer, size_t size) override { return near_.read_dtmf(buffer, size); }
    size_t send_dtmf(const char* text, size_t length) override { return near_.send_dtmf(text, length); }
    int quality_level() override { return 0; }
    void* query(uint32_t) override { return nullptr; }

    void periodic() {
        near_.periodic();
        far_.periodic();
    }
    sipua::rtp_channel& far() { return far_; }

private:
    struct wire : sipua::if_rtp_transfer {
        int send_audio(const uint8_t* data, size_t length) override { return carry(data, length); }
        int send_video(const uint8_t* data, size_t length) override { return carry(data, length); }
        int carry(const uint8_t* data, size_t length) {
            // The bytes are copied into a new packet and delivered inside the sender's own call,
            // on its thread. The reference from create() is dropped once receive() returns.
            sipua::net_packet* packet = sipua::net_packet::create();
            std::memcpy(packet->data, data, length);
            packet->length = static_cast<int32_t>(length);
            other->receive(*packet);
            packet->release();
            return static_cast<int>(length);
        }
        sipua::rtp_channel* other = nullptr;
    };

    // Declaration order is construction order: each counter takes its info, and each channel takes
    // a counter and a wire, so the channels stay last. They are then also destroyed first, while
    // everything they were given still exists.
    sipua::rtp_stat_info near_info_{};
    sipua::rtp_stat_info far_info_{};
    sipua::rtp_stat_counter near_stats_{near_info_};
    sipua::rtp_stat_counter far_stats_{far_info_};
    wire to_far_;
    wire to_near_;
    sipua::rtp_channel near_;
    sipua::rtp_channel far_;
};

}  // namespace playlib
