#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "meeting_engine/rtmp_chunk.h"

namespace qelconf {

// One RTMP client session, fed with what the socket received and writing through a callback:
// handshake, connect, createStream, then publish or play on the stream.
class rtmp_session {
public:
    enum class mode { play, publish };
    // States: 0 handshake, 1 connect sent, 2 stream asked, 3 publish/play asked, 4 publishing or
    // playing; -1 broken.
    struct callbacks {
        // Writes all the bytes; false when it could not.
        std::function<bool(const std::uint8_t*, std::size_t)> send;
        // An audio (8), video (9) or data (18) message of the played stream: its FLV tag body.
        std::function<void(int type, std::uint32_t timestamp, const std::uint8_t*, std::size_t)> media;
    };

    rtmp_session(std::string application, std::string stream, std::string tc_url, mode how, callbacks calls);
    // Sends C0 and C1.
    bool start();
    // False once the peer broke the protocol or a send failed.
    bool feed(const std::uint8_t* data, std::size_t size);
    int state() const { return state_; }
    // Sends one FLV tag body as message type 8, 9 or 18 of the published stream (chunk streams 4,
    // 5 and 3); false for other types, before publishing or when the send failed.
    bool send_media(int type, std::uint32_t timestamp, const std::uint8_t* data, std::size_t size);
    // The closing commands (FCUnpublish / deleteStream) when a stream exists.
    void close();

private:
    bool handshake();
    bool on_message(const rtmp_message& message);
    bool on_command(const rtmp_message& message);
    bool on_user_control(const rtmp_message& message);
    bool command(const std::vector<std::uint8_t>& body, std::uint32_t stream_id);
    bool send_message(std::uint32_t chunk_stream, std::uint8_t type, std::uint32_t stream_id,
                      std::uint32_t timestamp, const std::vector<std::uint8_t>& payload);
    bool acknowledge();
    bool fail();

    std::string application_, stream_, tc_url_;
    mode mode_;
    callbacks calls_;
    int state_ = 0;
    std::vector<std::uint8_t> handshake_in_;
    rtmp_chunk_reader reader_;
    rtmp_chunk_writer writer_;
    double transaction_ = 1;
    std::uint32_t stream_id_ = 0;
    std::uint64_t received_ = 0;
    std::uint64_t acknowledged_ = 0;
    std::uint32_t window_ = 2500000;
};

}  // namespace qelconf
