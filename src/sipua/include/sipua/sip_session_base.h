#pragma once

#include <cstdint>

#include "sipua/net_address.h"
#include "sipua/sip_builders.h"
#include "sipua/sip_message.h"
#include "sipua/sip_session.h"
#include "sipua/sip_transport.h"

namespace sipua {

// What registrations and calls share: the peer, the builder texts, the message being
// (re)transmitted, the CSeq, the dialog's From and To, the line and status records and the state.
// Runs under the engine lock like every session.
class sip_session_base : public sip_session {
public:
    sip_session_base(uint32_t handle, sip_transport& transport);

    bool is_closing() const override { return false; }
    bool is_finished() const override { return true; }
    void on_reconnect() override {}
    void refresh_now(uint64_t) override {}
    int answer() override { return 1; }
    int change_media_mode(uint8_t) override { return 1; }
    int transfer(const char*) override { return 1; }
    void line_info(sip_line_info& line) const override { line = line_; }
    void status(sip_status& status) const override { status = status_; }
    int32_t end_reason() const override { return 0; }
    if_rtp_session* media() override { return nullptr; }
    bool on_hold() const override { return hold_ != 0; }

    int32_t state() const { return state_; }
    uint32_t cseq() const { return cseq_; }
    const sock_address& peer() const { return peer_; }

protected:
    // Sends the stored message to the peer (a UDP socket is made when the engine has none) and
    // logs what was accepted. Returns the socket's result.
    int resend();
    void post_event(int32_t kind);
    // Host and port of a SIP URI or "host[:port]" (5060 without a port) resolved into the peer
    // address; false (the peer unchanged) when the text is too short, the port is not 1 to 65535 or
    // the host does not resolve.
    bool set_target_from_uri(const char* text);
    // CSeq + 1, skipping 0 in its 16 bits.
    void next_cseq();
    void set_status(int32_t code, const char* reason);
    // Fills the line record's kind and user names (cut to 59 characters).
    void set_line(int32_t line_kind, int32_t media_kind, const char* from_user, const char* to_user);
    uint64_t now() const { return transport_.clock().now(); }

    sip_transport& transport_;
    sock_address peer_;
    sip_builder_context builder_;
    counted_string stored_;
    uint64_t last_send_ = 0;
    uint32_t cseq_ = 1;
    sip_address from_;
    sip_address to_;
    sip_line_info line_{};
    sip_status status_{};
    uint8_t hold_ = 0;
    int32_t media_direction_ = SDP_SENDRECV;
    int32_t state_ = 0;
};

}  // namespace sipua
