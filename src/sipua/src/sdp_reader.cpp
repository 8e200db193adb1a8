/*
 * Reads an SDP body line by line into the audio and video streams of a sip_message. What one line
 * means depends on those before it: a connection line supplies the address that a later media line
 * needs, and an accepted media line chooses the stream that the following attributes fill. At the
 * end the message's media pointers are set for the streams that have both an address and a format.
 */
#include <algorithm>
#include <cstring>
#include <netinet/in.h>

#include "sipua/codec_registry.h"
#include "sipua/net_address.h"
#include "sipua/sdp.h"
#include "sipua/sip_message.h"

namespace sipua {
namespace {

constexpr size_t longest_address_text = 63;

// A word copied out as a zero-terminated text; too long a word gives an empty text. An empty word
// (of a line that ended before it) may point nowhere: nothing is copied from it.
struct word_text {
    char text[longest_address_text + 1] = {};
    explicit word_text(text_span word) {
        if (!word.empty() && word.size() <= longest_address_text) std::memcpy(text, word.begin, word.size());
    }
};

const char* skip_blanks(const char* at, const char* end) {
    while (at < end && is_blank(*at)) ++at;
    return at;
}

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '-' || c == '.';
}

}  // namespace

int sip_strcasecmp(const char* a, const char* b) {
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    for (;; ++a, ++b) {
        const int diff = fold(static_cast<unsigned char>(*a)) - fold(static_cast<unsigned char>(*b));
        // With no difference, a zero in a means that b ends here too, so neither text is read past
        // its end.
        if (diff != 0 || *a == 0) return diff;
    }
}

// The reader's state over one body.
class sdp_reader {
public:
    explicit sdp_reader(sip_message& message) : m_(message) {}

    void run(text_span body) {
        const char* at = body.begin;
        while (at < body.end) {
            // The last line may lack a line feed; lf is then body.end, and the next statement must
            // not step past it.
            const char* lf = std::find(at, body.end, '\n');
            const text_span line{at, lf};
            at = lf == body.end ? lf : lf + 1;
            // Three characters are the least that hold a type, the equals sign and a value; the
            // size test also protects the read of begin[1].
            if (line.size() < 3 || line.begin[1] != '=') continue;
            const text_span value{line.begin + 2, line.end};
            switch (line.begin[0]) {
                case 'o':
                    // An origin line only sets family_; passing null leaves connection_ alone.
                    address_line(value, nullptr);
                    break;
                case 'c':
                    address_line(value, &connection_);
                    break;
                case 'm':
                    media_line(value);
                    break;
                case 'a':
                    // medium_ is 0 before the first media line and after a rejected one, so
                    // session-level attributes and those of refused media are skipped.
                    if (medium_ != 0) attribute(value);
                    break;
                default:
                    break;
            }
        }
        // These pointers lead into the message itself and are valid only as long as it is.
        m_.media_.audio = usable(m_.audio_) ? &m_.audio_ : nullptr;
        m_.media_.video = usable(m_.video_) ? &m_.video_ : nullptr;
    }

private:
    static bool usable(const sip_sdp_stream& stream) {
        return stream.address_count() > 0 && stream.format_count() > 0;
    }
    // Anything but 1 means video here, so callers must make sure that medium_ is not 0.
    sip_sdp_stream& stream() { return medium_ == 1 ? m_.audio_ : m_.video_; }

    void address_line(text_span value, text_span* keep) {
        const char* marker = value.find("IN IP4 ");
        family_ = AF_INET;
        if (!marker && (marker = value.find("IN IP6 "))) family_ = AF_INET6;
        text_span address{};
        if (marker) {
            const char* start = skip_blanks(marker + 7, value.end);
            address = text_span{start, std::find_if(start, value.end, is_blank)};
        }
        // Without a marker the address is empty, and this clears connection_, so media lines that
        // follow are refused until a new connection line comes.
        if (keep) *keep = address;
    }

    void media_line(text_span value) {
        // Otherwise the first candidate of this section could be taken for the RTCP partner of the
        // last one in the section before.
        has_previous_ = false;
        const char* word = value.find("audio ");
        medium_ = word ? 1 : 0;
        if (!word && (word = value.find("video "))) medium_ = 2;
        if (!word) return;
        const char* port_at = skip_blanks(word + 6, value.end);
        if (port_at == value.end || !is_digit(*port_at) || connection_.empty()) {
            medium_ = 0;
            return;
        }
        const char* after = nullptr;
        uint32_t port = read_number(port_at, value.end, &after);
        if (port > 65535) port = 0;
        // For "audio 4000 RTP/AVP 0 8" the port is 4000, and the first digit after the profile is
        // the payload type 0. A line without a profile or without a digit after it is refused.
        const char* profile = text_span{after, value.end}.find("RTP/");
        const char* digit = profile ? std::find_if(profile, value.end, is_digit) : value.end;
        if (digit == value.end) {
            medium_ = 0;
            return;
        }
        stream().add_address(family_, word_text(connection_).text, uint16_t(port), false);
        // Video formats come from rtpmap lines alone, while audio numbers known to the registry
        // count without one.
        if (medium_ != 1) return;
        const codec_registry& registry = codec_registry::process();
        for (const char* at = digit; at < value.end;) {
            if (!is_digit(*at)) {
                ++at;
                continue;
            }
            const uint32_t payload_type = read_number(at, value.end, &at);
            if (m_.audio_.format(payload_type) || m_.audio_.format_count() >= sip_sdp_stream::max_formats)
                continue;
            if (const codec_record* record = registry.audio_by_payload_type(payload_type))
                m_.audio_.set_format(payload_type, record->name, record->clock_rate, record->parameters);
        }
    }

    void attribute(text_span value) {
        const char* colon = value.find(':');
        // Attributes with a number straight after the colon are handled in this block; the
        // direction words below have no colon.
        if (colon && colon + 1 < value.end && is_digit(colon[1])) {
            const text_span name{value.begin, colon};
            const char* after = nullptr;
            const uint32_t number = read_number(colon + 1, value.end, &after);
            const text_span rest{after, value.end};
            if (name.equals("rtpmap")) return rtpmap(number, rest);
            if (name.equals("fmtp")) {
                // Parameters are kept only for a format that is already there, so an fmtp line has
                // no effect before the media or rtpmap line that adds its number.
                if (sdp_format* format = stream().format(number)) format->parameters = rest.trimmed().str();
                return;
            }
            if (name.equals("rtcp")) {
                if (!connection_.empty() && number >= 1 && number <= 65535)
                    stream().add_address(family_, word_text(connection_).text, uint16_t(number), true);
                return;
            }
            if (name.equals("candidate")) return candidate(rest);
            return;
        }
        // Lines are cut at the line feed, so the carriage return is still part of the value: eight
        // letters and that make nine. The test also keeps the memcmp() below inside the line.
        if (value.size() != 9) return;
        static constexpr struct {
            const char* word;
            int32_t direction;
        } directions[] = {{"sendonly", SDP_SENDONLY},
                          {"recvonly", SDP_RECVONLY},
                          {"sendrecv", SDP_SENDRECV},
                          {"inactive", SDP_INACTIVE}};
        for (const auto& entry : directions) {
            if (std::memcmp(value.begin, entry.word, 8) == 0) m_.direction_ = entry.direction;
        }
    }

    void rtpmap(uint32_t payload_type, text_span rest) {
        const char* start = skip_blanks(rest.begin, rest.end);
        const char* stop = std::find_if_not(start, rest.end, is_name_char);
        if (start == stop) return;
        char name[sizeof(word_text::text)] = {};
        const size_t length = std::min<size_t>(size_t(stop - start), sizeof name - 1);
        // Names are stored in upper case because the session compares them exactly; "opus/48000/2"
        // becomes OPUS with a clock rate of 48000.
        for (size_t i = 0; i < length; ++i)
            name[i] = start[i] >= 'a' && start[i] <= 'z' ? char(start[i] - 32) : start[i];
        const uint32_t clock_rate =
            stop < rest.end && *stop == '/' ? read_number(stop + 1, rest.end, nullptr) : 0;
        // Telephone events are not a voice codec, so they must not become a format that could be
        // negotiated as one.
        if (sip_strcasecmp(name, "TELEPHONE-EVENT") == 0) return;
        stream().set_format(payload_type, name, clock_rate, nullptr);
    }

    void candidate(text_span rest) {
        const char* udp = rest.find("UDP ");
        if (!udp) {
            has_previous_ = false;
            return;
        }
        const char* at = udp + 4;
        while (true) {
            at = skip_blanks(at, rest.end);
            if (at == rest.end) break;
            const text_span word{at, std::find_if(at, rest.end, is_blank)};
            at = word.end;
            // The zeros matter for IPv4, which fills only part of the array, while all 16 bytes
            // are compared and stored below.
            uint8_t bytes[16] = {};
            int family = 0;
            const word_text text(word);
            if (word.find(':') ? ipv6_from_text(text.text, bytes) : ipv4_from_text(text.text, bytes))
                family = word.find(':') ? AF_INET6 : AF_INET;
            // The connection address was already added by the media line, so the search goes on
            // past it.
            if (family == 0 || word.size() < 8 || word.equals(word_text(connection_).text)) continue;
            const char* port_at = skip_blanks(at, rest.end);
            const char* port_end = std::find_if(port_at, rest.end, is_blank);
            const char* digits_end = nullptr;
            const uint32_t port = read_number(port_at, port_end, &digits_end);
            // The word after the address has to be a whole port number; otherwise the candidate is
            // given up and the pairing below starts afresh.
            if (port_at == port_end || digits_end != port_end || port < 1 || port > 65535) break;
            // The component number is not read. Two candidates in a row with the same address are
            // taken as a pair: with ports 5000 and 5001, the first is added as RTP and the second
            // as RTCP.
            const bool rtcp =
                has_previous_ && previous_family_ == family && std::memcmp(previous_, bytes, 16) == 0;
            stream().add_address(family, text.text, uint16_t(port), rtcp);
            has_previous_ = true;
            previous_family_ = family;
            std::memcpy(previous_, bytes, 16);
            return;
        }
        has_previous_ = false;
    }

    sip_message& m_;
    int family_ = AF_INET;
    text_span connection_{};
    int medium_ = 0;
    bool has_previous_ = false;
    int previous_family_ = 0;
    uint8_t previous_[16] = {};
};

void sdp_read_body(sip_message& message, text_span body) {
    // The reader lives for this one call, so no connection address or candidate carries over to
    // another body.
    sdp_reader(message).run(body);
}

}  // namespace sipua
