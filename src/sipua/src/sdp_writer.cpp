/*
 * Turns a media stream pair into SDP text inside a caller's buffer. The session writer puts down
 * the common lines, then calls the media writer for the chosen stream and, when that is audio,
 * once more for video. Each media block is written straight behind the previous text with only the
 * remaining room, so the lengths returned must add up exactly. The small output class carries that
 * running length within one block.
 */
#include <algorithm>
#include <cstring>
#include <netinet/in.h>

#include "sipua/counted_string.h"
#include "sipua/sdp.h"

namespace sipua {
namespace {

// Appends formatted text within `room`, cutting what does not fit; keeps `length` in step.
class sdp_out {
public:
    sdp_out(char* at, size_t room) : at_(at), room_(room) {}

    template <typename... Args>
    void print(const char* format, Args... args) {
        // One free byte counts as full: with room 10 and length 9 nothing more is printed. The
        // test also keeps the subtraction below from wrapping.
        if (room_ <= length_ + 1) return;
        length_ += size_t(bounded_format(at_ + length_, int(std::min<size_t>(room_ - length_, INT32_MAX)),
                                         format, args...));
    }
    size_t length() const { return length_; }
    size_t left() const { return room_ > length_ ? room_ - length_ : 0; }

private:
    char* at_;
    size_t room_;
    size_t length_ = 0;
};

const char* direction_line(int32_t direction) {
    switch (direction) {
        case SDP_RECVONLY:
            return "a=recvonly\r\n";
        case SDP_SENDRECV:
            return "a=sendrecv\r\n";
        case SDP_SENDONLY:
            return "a=sendonly\r\n";
        case SDP_INACTIVE:
            return "a=inactive\r\n";
        // An unknown direction adds no line; under the SDP rules a stream without one counts as
        // sendrecv.
        default:
            return "";
    }
}

}  // namespace

// Writes one media block and returns its length, or 0 when the stream has no address. Medium 1 is
// audio and any other value is written as video. Address 0 supplies the ports of the main lines;
// the later addresses become candidates.
size_t sdp_write_media(const sip_sdp_stream& stream, int medium, char* at, size_t room, int32_t direction) {
    if (stream.address_count() == 0) return 0;
    const bool audio = medium == 1;
    const sdp_address& first = stream.address(0);
    sdp_out out(at, room);
    out.print("m=%s %u RTP/AVP", audio ? "audio" : "video", unsigned(first.rtp_port));
    for (size_t i = 0; i < stream.format_count(); ++i)
        out.print(" %u", unsigned(stream.format_at(i).payload_type));
    // Audio always offers payload 101 after the stream's own formats. The matching rtpmap and fmtp
    // lines are printed further down, so the two places must change together.
    out.print("%s", audio ? " 101\r\n" : "\r\n");
    if (first.rtcp_port != 0) out.print("a=rtcp:%u\r\n", unsigned(first.rtcp_port));
    for (size_t i = 0; i < stream.format_count(); ++i) {
        const sdp_format& format = stream.format_at(i);
        // Opus always names two channels in its rtpmap (RFC 7587), whatever it sends.
        const bool opus = sip_strcasecmp(format.name.c_str(), "OPUS") == 0;
        out.print("a=rtpmap:%u %s/%u%s\r\n", unsigned(format.payload_type), format.name.c_str(),
                  unsigned(format.clock_rate), opus ? "/2" : "");
        // Parameters are left out whole unless 500 bytes would remain beyond them, which keeps
        // room for the lines that follow. Parameters of 40 characters need at least 540 bytes
        // left.
        if (!format.parameters.empty() && format.parameters.size() + 500 <= out.left())
            out.print("a=fmtp:%u %s\r\n", unsigned(format.payload_type), format.parameters.c_str());
    }
    if (audio) out.print("%s", "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-16\r\n");
    out.print("%s", direction_line(direction));
    // The index serves as the candidate's foundation, so the RTP line (component 1) and the RTCP
    // line (component 2) of one address share it. An entry without an RTP port is passed over,
    // even if it has an RTCP port.
    for (size_t i = 1; i < stream.address_count(); ++i) {
        const sdp_address& candidate = stream.address(i);
        if (candidate.rtp_port == 0 || candidate.text.empty()) continue;
        out.print("a=candidate:%u 1 UDP %s %u\r\n", unsigned(i), candidate.text.c_str(),
                  unsigned(candidate.rtp_port));
        if (candidate.rtcp_port != 0)
            out.print("a=candidate:%u 2 UDP %s %u\r\n", unsigned(i), candidate.text.c_str(),
                      unsigned(candidate.rtcp_port));
    }
    return out.length();
}

// The buffer must hold sdp_body_size bytes. Audio is the first choice and video stands in only
// when there is no audio stream. Without a usable stream the result is 0 and an empty string.
size_t sdp_write_session(const sip_media_pair& media, char* buffer, int32_t direction) {
    buffer[0] = 0;
    const sip_sdp_stream* chosen = media.audio ? media.audio : media.video;
    if (!chosen || chosen->address_count() == 0) return 0;
    const sdp_address& first = chosen->address(0);
    char connection[96];
    bounded_format(connection, sizeof connection, "%s %s", first.family == AF_INET6 ? "IP6" : "IP4",
                   first.text.empty() ? "0.0.0.0" : first.text.c_str());
    sdp_out out(buffer, sdp_body_size);
    out.print("v=0\r\no=- 0 0 IN %s\r\ns=conversation\r\nc=IN %s\r\nt=0 0\r\n", connection,
              direction == SDP_SENDRECV ? connection : "IP4 0.0.0.0");
    size_t length = out.length();
    const int medium = chosen == media.audio ? 1 : 2;
    length += sdp_write_media(*chosen, medium, buffer + length, sdp_body_size - length, direction);
    if (medium == 1 && media.video)
        length += sdp_write_media(*media.video, 2, buffer + length, sdp_body_size - length, direction);
    return length;
}

}  // namespace sipua
