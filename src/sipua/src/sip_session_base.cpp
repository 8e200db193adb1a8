#include "sipua/sip_session_base.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "sipua/text_span.h"

namespace sipua {
namespace {

constexpr size_t shortest_target = 8;
constexpr uint16_t default_sip_port = 5060;

void copy_name(char (&to)[60], const char* from) {
    std::strncpy(to, from ? from : "", sizeof to - 1);
    to[sizeof to - 1] = 0;
}

}  // namespace

sip_session_base::sip_session_base(uint32_t handle, sip_transport& transport)
    : sip_session(handle), transport_(transport) {
    line_.handle = int32_t(handle);
}

int sip_session_base::resend() {
    return transport_.send_message(stored_, peer_);
}

void sip_session_base::post_event(int32_t kind) {
    transport_.events().post(kind, handle());
}

bool sip_session_base::set_target_from_uri(const char* text) {
    if (!text || std::strlen(text) < shortest_target) return false;
    const text_span all{text, text + std::strlen(text)};
    const char* at = all.find('@');
    const char* host = at ? at + 1 : text;
    // A URI without user part: its scheme is not the host.
    for (const char* scheme : {"sip:", "sips:"}) {
        if (!at && std::strncmp(host, scheme, std::strlen(scheme)) == 0) host += std::strlen(scheme);
    }
    const char* host_end = std::find_if(
        host, all.end, [](char c) { return c == ':' || c == ';' || c == '>' || c == '?' || is_blank(c); });
    uint32_t port = default_sip_port;
    if (host_end < all.end && *host_end == ':') {
        const char* after = nullptr;
        port = read_number(host_end + 1, all.end, &after);
        if (after == host_end + 1 || port < 1 || port > 65535) return false;
    }
    if (host_end == host) return false;
    const std::string host_text(host, host_end);
    sock_address resolved;
    if (resolve(host_text.c_str(), uint16_t(port), resolved) != 0) return false;
    peer_ = resolved;
    return true;
}

void sip_session_base::next_cseq() {
    cseq_ = (cseq_ + 1) & 0xFFFF;
    if (cseq_ == 0) cseq_ = 1;
}

void sip_session_base::set_status(int32_t code, const char* reason) {
    status_.code = code;
    copy_name(status_.reason, reason);
}

void sip_session_base::set_line(int32_t line_kind, int32_t media_kind, const char* from_user,
                                const char* to_user) {
    line_.line_kind = line_kind;
    line_.media_kind = media_kind;
    copy_name(line_.from_user, from_user);
    copy_name(line_.to_user, to_user);
}

}  // namespace sipua
