#pragma once

#include <cstddef>
#include <cstdint>

#include "sipua/rtp_queues.h"
#include "sipua/rtp_stats.h"
#include "sipua/utcp_line.h"

namespace sipua {

// Query id of `if_rtp_session::query` that answers the session's statistics (`if_rtp_stat`).
constexpr uint32_t rtp_stat_query_id = 0x20181215;

// A call's media as the play library and the call plug-in see it: the four sample queues, the
// digits, the line quality. Valid until the call is hung up.
class if_rtp_session {
public:
    // The byte the call session stored on the media session.
    virtual uint8_t get_flag() = 0;
    virtual if_rtp_writer* video_writer() = 0;
    virtual if_rtp_reader* video_reader() = 0;
    virtual if_rtp_writer* audio_writer() = 0;
    virtual if_rtp_reader* audio_reader() = 0;
    // Received digits copied into `buffer` (up to `size`); with a null buffer the count waiting.
    virtual size_t read_dtmf(char* buffer, size_t size) = 0;
    // Digits accepted for sending.
    virtual size_t send_dtmf(const char* text, size_t length) = 0;
    // 0 to 5.
    virtual int quality_level() = 0;
    // `if_rtp_stat` for `rtp_stat_query_id`, else null.
    virtual void* query(uint32_t id) = 0;

protected:
    ~if_rtp_session() = default;
};

// A session's statistics as its worker last published them.
class if_rtp_stat {
public:
    // False for a null destination.
    virtual bool get_stat_info(rtp_stat_info* out) = 0;
    // The reliable line's record (zero outside AVS mode); false for a null destination.
    virtual bool get_line_stats(utcp_line_stats* out) = 0;

protected:
    ~if_rtp_stat() = default;
};

}  // namespace sipua
