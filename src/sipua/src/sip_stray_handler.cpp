/*
 * Answers a SIP message with replies built from that same message and sent back to its peer
 * address. A response to an INVITE is turned down according to its status class, and a request
 * gets a fixed final status.
 */
#include "sipua/sip_stray_handler.h"

namespace sipua {

void sip_stray_handler::handle(sip_message& message, sip_transport& transport) {
    const sock_address& to = message.peer_address();
    auto send = [&](const counted_string& text) {
        // An empty text means there is nothing to send, so the transport is not called.
        if (!text.empty()) transport.send_message(text, to);
    };
    if (message.kind() == SIP_KIND_RESPONSE) {
        if (message.method() != SIP_INVITE) return;
        const int32_t code = message.status().code;
        if (code >= 100 && code <= 199)
            send(sip_build_cancel(context_, message));
        else if (code >= 200 && code <= 299)
            send(sip_build_bye(context_, message.from(), message.to(), message.call_id(), message.cseq()));
        else if (code >= 400 && code <= 499)
            send(sip_build_ack(context_, message));
        return;
    }
    if (message.kind() != SIP_KIND_REQUEST) return;
    switch (message.method()) {
        case SIP_INVITE:
            send(sip_build_response(context_, message, SIP_INVITE, 486));
            break;
        case SIP_BYE:
            send(sip_build_response(context_, message, SIP_BYE, 200));
            break;
        // A CANCEL takes two answers: 200 for the CANCEL itself, then 487 for the INVITE it ends.
        case SIP_CANCEL:
            send(sip_build_response(context_, message, SIP_CANCEL, 200));
            send(sip_build_response(context_, message, SIP_INVITE, 487));
            break;
        default:
            break;
    }
}

}  // namespace sipua
