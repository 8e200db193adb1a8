/*
 * Builds the text of outgoing SIP requests and responses. The public builders collect addresses,
 * tags and optional credentials, then hand a format to one of two printers: one for messages
 * without a body, one that places SDP behind the headers. Both printers work in a stack buffer and
 * return a counted string, which is empty when formatting yields nothing. Two builders also write
 * a new tag back into the address they were given, so that later messages of the same call can
 * repeat it. Requests print the context's domain as their Via, while answers prefer the Via lines
 * of the request.
 */
#include "sipua/sip_builders.h"

#include <cstring>
#include <openssl/rand.h>

#include "sipua/sdp.h"

namespace sipua {
namespace {

constexpr int message_area = 1000;
constexpr int address_area = 200;
constexpr size_t sdp_message_area = 9192;
constexpr size_t sdp_header_reserve = 17;
constexpr char tag_alphabet[] = "123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Leaves out the terminating zero: 9 digits and 52 letters make 61 characters.
constexpr unsigned tag_alphabet_size = sizeof tag_alphabet - 1;
constexpr size_t tag_length = 7;

// An address as a header value: "name"<uri>;tag=... (name and tag only when present).
struct formatted_address {
    char text[address_area];
    explicit formatted_address(const sip_address& address) {
        const bool named = !address.display_name.empty();
        bounded_format(text, sizeof text, "%s%s%s<%s>%s%s", named ? "\"" : "", address.display_name.c_str(),
                       named ? "\"" : "", address.uri.c_str(),
                       address.tag.empty() ? "" : ";tag=", address.tag.c_str());
    }
};

// The Via value: the domain text, else the received message's sent-by.
const char* via_of(const sip_builder_context& context, const sip_message& message) {
    // The pointer belongs to the context or the message and lasts only as long as they do.
    return context.domain.empty() ? message.via().c_str() : context.domain.c_str();
}

// Gives the %s in the CSeq line a real string when the method has no name.
const char* method_or_nop(int32_t method) {
    const char* name = sip_method_name(method);
    return name ? name : "NOP";
}

template <typename... Args>
counted_string print_message(const char* format, Args... args) {
    char area[message_area];
    const int length = bounded_format(area, sizeof area, format, args...);
    // A result of zero or less becomes an empty string, so callers can test for emptiness instead
    // of an error code.
    return length > 0 ? counted_string(area, size_t(length)) : counted_string();
}

// The Via lines of an answer: the request's own (so a proxy finds its way back), else one made
// as `via_of` says.
counted_string answer_via_lines(const sip_builder_context& context, const sip_message& request) {
    if (!request.via_lines().empty()) return request.via_lines();
    return print_message("Via: SIP/2.0/UDP %s\r\n", via_of(context, request));
}

// Header lines from `format` followed by the body, within the SDP message area.
template <typename... Args>
counted_string print_with_body(const char* body, size_t body_length, const char* format, Args... args) {
    // The body length is added as the last argument, so each format passed in must end its
    // conversions with the %u of Content-Length. The body size is taken off the room before the
    // headers are printed: a body of 1000 bytes leaves 9192 - 1000 - 17 = 8175. The body itself
    // must therefore stay below 9175 bytes.
    char area[sdp_message_area];
    const size_t room = sdp_message_area - body_length - sdp_header_reserve;
    const int length = bounded_format(area, int(room), format, args..., unsigned(body_length));
    if (length <= 0) return counted_string();
    // The copy starts where the header text ends, overwriting its terminator. The total length is
    // passed on explicitly because the result is not terminated in the buffer.
    std::memcpy(area + length, body, body_length);
    return counted_string(area, size_t(length) + body_length);
}

// Shared by CANCEL and BYE, which differ only in the method name, printed in the request line and
// again in CSeq. The target is the To URI, and the context's domain is used as the Via value.
counted_string print_in_dialog(const char* method, const sip_builder_context& context,
                               const sip_address& from, const sip_address& to, const counted_string& call_id,
                               uint32_t cseq) {
    return print_message(
        "%s %s SIP/2.0\r\nFrom: %s\r\nTo: %s\r\nCall-ID: %s\r\nCSeq: %u %s\r\nMax-Forwards: 70\r\nUser-Agent: "
        "%s\r\nVia: SIP/2.0/UDP %s\r\nContent-Length: 0\r\n\r\n",
        method, to.uri.c_str(), formatted_address(from).text, formatted_address(to).text, call_id.c_str(),
        unsigned(cseq), method, context.user_agent.c_str(), context.domain.c_str());
}

// The Authorization line, or an empty text.
struct credentials_line {
    // Starts zeroed so that a default object is an empty string. Builders can then print it with
    // %s in any case, and an unauthenticated request simply has no such line.
    char text[message_area] = {};
    credentials_line(const sip_challenge& challenge, const char* method, const char* user, const char* uri) {
        // Holds the 32 hex digits of an MD5 digest and the terminator.
        char response[33];
        // User, realm, nonce and URI enter the digest and are repeated in the header below. They
        // have to be identical in both, since the server recomputes the digest from the header's
        // values. The password may already be the hashed HA1 value, which the flag tells the
        // digest function.
        sip_digest_response(response, method, challenge.nonce.c_str(), user, challenge.password.c_str(),
                            challenge.password_is_ha1 != 0, uri, challenge.realm.c_str());
        bounded_format(text, sizeof text,
                       "Authorization: Digest username=\"%s\", realm=\"%s\", nonce=\"%s\", uri=\"%s\", "
                       "response=\"%s\", algorithm=MD5\r\n",
                       user, challenge.realm.c_str(), challenge.nonce.c_str(), uri, response);
    }
    credentials_line() = default;
};

}  // namespace

const char* sip_reason_phrase(int32_t code) {
    // Only the low 16 bits choose the phrase, so 65736 (65536 + 200) also gives "OK".
    switch (uint16_t(code)) {
        case 100:
            return "Trying";
        case 180:
            return "Ringing";
        case 183:
            return "Session Progress";
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Moved Temporarily";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 402:
            return "Payment Required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 407:
            return "Proxy Authentication Required";
        case 408:
            return "Request Timeout";
        case 410:
            return "Gone";
        case 415:
            return "Unsupported Media Type";
        case 480:
            return "Temporarily Unavailable";
        case 486:
            return "Busy Here";
        case 487:
            return "Request Terminated";
        case 488:
            return "Not Acceptable Here";
        case 489:
            return "No Answer";
        case 500:
            return "Server Internal Error";
        case 502:
            return "Bad Gateway";
        case 603:
            return "Decline";
        default:
            return "Unknown Error";
    }
}

// Returns seven random characters, or an empty string when the random source fails; callers store
// that result unchecked as the tag.
counted_string sip_random_tag() {
    char tag[tag_length];
    size_t filled = 0;
    // Bytes at or above the largest multiple of 61 are dropped, so every character is equally likely.
    constexpr unsigned limit = 256 / tag_alphabet_size * tag_alphabet_size;
    // One batch of 16 bytes usually suffices, but dropped bytes can leave the tag short, so
    // batches are drawn until it is full. The limit is 4 * 61 = 244. Byte 70 gives index 9, which
    // is 'a', and byte 250 is skipped.
    while (filled < tag_length) {
        unsigned char bytes[16];
        if (RAND_bytes(bytes, sizeof bytes) != 1) return counted_string();
        for (unsigned char byte : bytes) {
            if (byte < limit && filled < tag_length) tag[filled++] = tag_alphabet[byte % tag_alphabet_size];
        }
    }
    // The array has no terminator, so the length must be given.
    return counted_string(tag, tag_length);
}

// Returns 0 if the random source fails, which a caller cannot tell from a drawn 0.
uint32_t sip_random_u32() {
    uint32_t value = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) value = 0;
    return value;
}

// Takes everything from the response being acknowledged. From and To keep their places because a
// response repeats those of its request, and To now includes the tag added by the other side. CSeq
// keeps the number of the INVITE but names ACK, as SIP requires.
counted_string sip_build_ack(const sip_builder_context& context, const sip_message& response) {
    return print_message(
        "ACK %s SIP/2.0\r\nFrom: %s\r\nTo: %s\r\nCall-ID: %s\r\nCSeq: %u ACK\r\nUser-Agent: %s\r\nVia: "
        "SIP/2.0/UDP %s\r\nContent-Length: 0\r\n\r\n",
        response.to().uri.c_str(), formatted_address(response.from()).text,
        formatted_address(response.to()).text, response.call_id().c_str(), unsigned(response.cseq()),
        context.user_agent.c_str(), via_of(context, response));
}

counted_string sip_build_response(const sip_builder_context& context, sip_message& request, int32_t method,
                                  int32_t code) {
    sip_address& to = request.to();
    // Ringing is the first answer here that needs a To tag. It is stored in the request itself,
    // not just printed, so a later 200 OK built from the same message carries the same tag and
    // belongs to the same dialog. A tag that is already there is left alone.
    if (method == SIP_INVITE && code == 180 && to.tag.empty()) to.tag = sip_random_tag();
    return print_message(
        "SIP/2.0 %d %s\r\nFrom: %s\r\nTo: %s\r\nCall-ID: %s\r\nCSeq: %u %s\r\nUser-Agent: %s\r\n%s"
        "Content-Length: 0\r\n\r\n",
        int(code), sip_reason_phrase(code), formatted_address(request.from()).text,
        formatted_address(to).text, request.call_id().c_str(), unsigned(request.cseq()),
        method_or_nop(method), context.user_agent.c_str(), answer_via_lines(context, request).c_str());
}

counted_string sip_build_ok_with_sdp(const sip_builder_context& context, const sip_message& invite,
                                     const sip_media_pair& media, uint8_t hold) {
    char body[sdp_body_size];
    // Only a hold value of exactly 1 answers recvonly, the counterpart to a caller that offers
    // sendonly; any other value gives sendrecv.
    const size_t body_length = sdp_write_session(media, body, hold == 1 ? SDP_RECVONLY : SDP_SENDRECV);
    return print_with_body(
        body, body_length,
        "SIP/2.0 200 OK\r\nFrom: %s\r\nTo: %s\r\nCall-ID: %s\r\nCSeq: %u INVITE\r\nContent-Type: "
        "application/sdp\r\nUser-Agent: %s\r\n%sContent-Length: %u\r\n\r\n",
        formatted_address(invite.from()).text, formatted_address(invite.to()).text, invite.call_id().c_str(),
        unsigned(invite.cseq()), context.user_agent.c_str(), answer_via_lines(context, invite).c_str());
}

counted_string sip_build_cancel(const sip_builder_context& context, const sip_address& from,
                                const sip_address& to, const counted_string& call_id, uint32_t cseq) {
    return print_in_dialog("CANCEL", context, from, to, call_id, cseq);
}

counted_string sip_build_cancel(const sip_builder_context& context, const sip_message& request) {
    // The shared printer takes its Via from the domain, so this copy of the context puts the
    // message's own Via there when no domain is set. The user agent is carried over unchanged.
    const sip_builder_context with_via{counted_string(via_of(context, request)), context.user_agent};
    return print_in_dialog("CANCEL", with_via, request.from(), request.to(), request.call_id(),
                           request.cseq());
}

// The caller supplies the CSeq number and must have advanced it past the dialog's earlier
// requests, since nothing here counts.
counted_string sip_build_bye(const sip_builder_context& context, const sip_address& from,
                             const sip_address& to, const counted_string& call_id, uint32_t cseq) {
    return print_in_dialog("BYE", context, from, to, call_id, cseq);
}

counted_string sip_build_invite(const sip_builder_context& context, sip_address& from, const sip_address& to,
                                const counted_string& call_id, uint32_t cseq, const sip_media_pair& media,
                                const sip_challenge* challenge, uint8_t hold) {
    // Changes the caller's address: the tag is made once and then reused, so an INVITE repeated
    // with credentials still has the same From tag.
    if (from.tag.empty()) from.tag = sip_random_tag();
    char body[sdp_body_size];
    // Here any nonzero hold offers sendonly, unlike the answer above, which tests for 1.
    const size_t body_length = sdp_write_session(media, body, hold ? SDP_SENDONLY : SDP_SENDRECV);
    // The digest covers to.uri because that is also the address in the request line below; the two
    // must stay the same.
    const credentials_line credentials =
        challenge ? credentials_line(*challenge, "INVITE", from.user.c_str(), to.uri.c_str())
                  : credentials_line();
    char to_line[address_area + 32];
    // A hold request goes to a party already in the call, so To includes the tag that identifies
    // the dialog. Otherwise To is the bare URI without a tag.
    if (hold)
        bounded_format(to_line, sizeof to_line, "To: \"%s\"<%s>;tag=%s", to.display_name.c_str(),
                       to.uri.c_str(), to.tag.c_str());
    else
        bounded_format(to_line, sizeof to_line, "To: <%s>", to.uri.c_str());
    // The final %u has no argument in this list, as print_with_body appends the body length. The
    // credentials line brings its own line end, so it sits directly before Content-Type and
    // vanishes when empty.
    return print_with_body(body, body_length,
                           "INVITE %s SIP/2.0\r\nFrom: \"%s\"<%s>;tag=%s\r\n%s\r\nCall-ID: %s\r\nContact: "
                           "<%s>\r\nCSeq: %u INVITE\r\n%sContent-Type: application/sdp\r\nMax-Forwards: "
                           "70\r\nUser-Agent: %s\r\nVia: SIP/2.0/UDP %s\r\nContent-Length: %u\r\n\r\n",
                           to.uri.c_str(), from.display_name.c_str(), from.uri.c_str(), from.tag.c_str(),
                           to_line, call_id.c_str(), from.uri.c_str(), unsigned(cseq), credentials.text,
                           context.user_agent.c_str(), context.domain.c_str());
}

counted_string sip_build_register(const sip_builder_context& context, const sip_address& account,
                                  uint32_t cseq, uint32_t expires, const sip_challenge* challenge,
                                  const counted_string& call_id) {
    // An account without a URI gets one from its user and the domain: user 100 at domain host
    // becomes sip:100@host. This one value then serves From, To and the digest.
    const counted_string uri = account.uri.empty()
                                   ? format_counted("sip:%s@%s", account.user.c_str(), context.domain.c_str())
                                   : account.uri;
    // Credentials are sent only once a challenge has supplied both nonce and realm. Until then the
    // request goes out without them, which is the normal first step that makes the server send its
    // challenge.
    const bool answer = challenge && !challenge->nonce.empty() && !challenge->realm.empty();
    const credentials_line credentials =
        answer ? credentials_line(*challenge, "REGISTER", account.user.c_str(), uri.c_str())
               : credentials_line();
    // The request line names just the domain, while From and To both name the account, since it
    // registers itself. An `expires` of 0 asks the server to drop the registration.
    return print_message(
        "REGISTER sip:%s SIP/2.0\r\nVia: SIP/2.0/UDP %s\r\nCall-ID: %s\r\nFrom: <%s>\r\nTo: <%s>\r\nCSeq: %u "
        "REGISTER\r\n%sMax-Forwards: 70\r\nExpires: %u\r\nUser-Agent: %s\r\nContent-Length: 0\r\n\r\n",
        context.domain.c_str(), context.domain.c_str(), call_id.c_str(), uri.c_str(), uri.c_str(),
        unsigned(cseq), credentials.text, unsigned(expires), context.user_agent.c_str());
}

// Asks the other party of an existing call to contact `refer_to`. Both tags are printed
// unconditionally, so `from` and `to` must come from an established dialog with their tags filled
// in. Refer-To and Referred-By carry only name and URI, because they point outside this dialog.
counted_string sip_build_refer(const sip_builder_context& context, const sip_address& from,
                               const sip_address& to, const sip_address& refer_to,
                               const sip_address& referred_by, const counted_string& call_id, uint32_t cseq) {
    return print_message(
        "REFER %s SIP/2.0\r\nVia: SIP/2.0/UDP %s\r\nCall-ID: %s\r\nFrom: \"%s\"<%s>;tag=%s\r\nTo: "
        "\"%s\"<%s>;tag=%s\r\nCSeq: %u REFER\r\nMax-Forwards: 70\r\nUser-Agent: %s\r\nRefer-To: "
        "\"%s\"<%s>\r\nReferred-By: \"%s\"<%s>\r\nContent-Length: 0\r\n\r\n",
        to.uri.c_str(), context.domain.c_str(), call_id.c_str(), from.display_name.c_str(), from.uri.c_str(),
        from.tag.c_str(), to.display_name.c_str(), to.uri.c_str(), to.tag.c_str(), unsigned(cseq),
        context.user_agent.c_str(), refer_to.display_name.c_str(), refer_to.uri.c_str(),
        referred_by.display_name.c_str(), referred_by.uri.c_str());
}

}  // namespace sipua
