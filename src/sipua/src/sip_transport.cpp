/*
 * Queues events for the application, sends SIP text over the UDP socket and keeps the relay
 * settings. post and pop share the waiting_ flag, which decides when api_event_ is set.
 */
#include "sipua/sip_transport.h"

#include "sipua/session_table.h"

namespace sipua {

void sip_event_sink::post(int32_t kind, uint32_t handle) {
    if (!queue_.push(sip_event{kind, int32_t(handle)})) return;
    // waiting_ is raised by a pop that ran dry, so one post sets api_event_ and the following
    // posts stay quiet until the next dry pop.
    if (waiting_) {
        waiting_ = false;
        api_event_.set();
    }
}

bool sip_event_sink::pop(sip_event& event, const sip_session_table& sessions) {
    sip_event next{};
    while (queue_.pop(next)) {
        // Events whose session has left the table are discarded here, not handed out.
        if (sessions.find(uint32_t(next.handle))) {
            event = next;
            return true;
        }
    }
    waiting_ = true;
    return false;
}

int sip_transport::send_to(const char* text, int length, const sock_address& destination) {
    return sockets_.socket().send(text, length, destination);
}

int sip_transport::send_message(const counted_string& message, const sock_address& destination) {
    const int sent = send_to(message.c_str(), int(message.size()), destination);
    if (sent > 0) log_.log_message(true, message.c_str(), size_t(sent));
    return sent;
}

void sip_transport::set_relay(const char* host, uint16_t port, const char* user, const char* password,
                              uint16_t audio_policy, uint16_t video_policy) {
    // A null or unresolvable host leaves an empty server address, replacing any earlier one.
    if (!host || resolve(host, port, relay_.server) != 0) relay_.server = sock_address();
    relay_.user.assign(user);
    relay_.password.assign(password);
    relay_.audio_policy = audio_policy;
    relay_.video_policy = video_policy;
}

}  // namespace sipua
