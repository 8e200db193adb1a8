#pragma once

#include <cstdint>

#include "sipua/counted_string.h"
#include "sipua/net_address.h"
#include "sipua/packet_log.h"
#include "sipua/sip_clock.h"
#include "sipua/sip_events.h"
#include "sipua/sip_socket.h"

namespace sipua {

// The relay (STUN/TURN) server handed to every media session created afterwards. Family 0: off.
struct sip_relay_settings {
    sock_address server;
    counted_string user;
    counted_string password;
    uint16_t audio_policy = 0;
    uint16_t video_policy = 0;
};

// What every session shares: the socket, the event sink, the clock, the packet log, the User-Agent
// text and the relay settings. Used under the engine lock; the clock's snapshot may be read without it.
class sip_transport {
public:
    static constexpr const char* default_user_agent = "doridur";

    sip_transport(sip_socket_holder& sockets, sip_event_sink& events)
        : sockets_(sockets), events_(events), user_agent_(default_user_agent) {}

    // Through the current socket (a UDP one is made when there is none).
    int send_to(const char* text, int length, const sock_address& destination);
    // The same for a SIP message, which goes into the packet log when the socket took it.
    int send_message(const counted_string& message, const sock_address& destination);

    // A host that does not resolve turns the relay off.
    void set_relay(const char* host, uint16_t port, const char* user, const char* password,
                   uint16_t audio_policy, uint16_t video_policy);
    const sip_relay_settings& relay() const { return relay_; }

    void set_user_agent(const char* text) { user_agent_.assign(text); }
    const counted_string& user_agent() const { return user_agent_; }

    sip_clock& clock() { return clock_; }
    packet_log& log() { return log_; }
    sip_event_sink& events() { return events_; }
    sip_socket_holder& sockets() { return sockets_; }

private:
    sip_socket_holder& sockets_;
    sip_event_sink& events_;
    sip_clock clock_;
    packet_log log_;
    counted_string user_agent_;
    sip_relay_settings relay_;
};

}  // namespace sipua
