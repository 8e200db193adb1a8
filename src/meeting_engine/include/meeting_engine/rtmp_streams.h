#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "meeting_engine/media_sample.h"

namespace qelconf {

// Plays one RTMP stream: a receive thread connects, demultiplexes and queues H.264 (kind 1) and
// AAC (kind 0) samples for the player.
class rtmp_stream {
public:
    // Stops the receive thread (the socket is shut down first, then the thread joined without a
    // limit) and releases every queued sample.
    virtual ~rtmp_stream() = default;
    // With a null out: the stored configuration's length (AAC AudioSpecificConfig for kind 0,
    // AVCDecoderConfigurationRecord for kind 1); with out: copies it when `size` holds it.
    virtual int get_config(int kind, void* out, unsigned size) = 0;
    // The oldest sample (the caller owns its reference), or null.
    virtual if_media_sample* pop(int kind) = 0;
    // 1 when the queue holds a sample or one arrived within the time.
    virtual int wait(int kind, unsigned milliseconds) = 0;
    // 1 starting, 2 playing, 0 ended.
    virtual int state() const = 0;
};

// Null when the URL does not parse to a host and a stream name.
std::unique_ptr<rtmp_stream> create_rtmp_stream(const char* url);

// What the publisher announces in "onMetaData".
struct rtmp_metadata {
    std::int32_t audio_sample_rate;
    std::int32_t audio_channels;  // 0 = no audio
    double audio_data_rate;
    double video_data_rate;
    std::int32_t frame_rate;
    std::int32_t width;
    std::int32_t height;
};

// Publishes H.264, AAC and metadata to an RTMP server (the desktop share). One thread drives it;
// close_socket may come from another to end a blocked connect.
class rtmp_publish {
public:
    virtual ~rtmp_publish() = default;
    // 0 publishing; -1 failed (unusable from then on); 1 when already publishing. Runs while
    // *keep_going holds.
    virtual int connect(const std::atomic<bool>* keep_going) = 0;
    virtual void close_socket() = 0;
    // Annex-B access unit, or (annexb 0) NAL units each behind a 4-byte big-endian length.
    virtual int send_video(const std::uint8_t* data, unsigned length, std::int64_t pts, std::int64_t dts,
                           int annexb) = 0;
    // One ADTS frame.
    virtual int send_audio(const std::uint8_t* frame, unsigned length, std::int64_t timestamp) = 0;
    virtual int send_metadata(const rtmp_metadata* metadata) = 0;
};

// Null when the URL or the stream key is unusable or the host does not resolve. The key is a
// secret: it is never traced.
std::unique_ptr<rtmp_publish> create_rtmp_publish(const char* url, const char* stream_key);

}  // namespace qelconf
