#pragma once

#include <cstdint>
#include <memory>

#include "sipua/counted_string.h"
#include "sipua/rtp_session_impl.h"
#include "sipua/sip_session_base.h"

namespace sipua {

// What outgoing and incoming calls share: the media session, the end reason, the media watch,
// the hold flag and the rule that in-dialog requests come from the call's peer only.
class sip_call_session : public sip_session_base {
public:
    using sip_session_base::sip_session_base;
    ~sip_call_session() override;

    int32_t end_reason() const override { return end_reason_; }
    if_rtp_session* media() override { return media_.get(); }

protected:
    static constexpr uint64_t retransmit_ms = 1000;
    static constexpr uint64_t failed_send_retry_ms = 250;
    static constexpr uint64_t gather_poll_ms = 30;
    static constexpr uint64_t first_wait_ms = 500;
    static constexpr uint64_t answer_limit_ms = 9000;

    // The retransmission rule: the stored message again now, and again in a second, or after
    // `after_failure_ms` when the send failed.
    void retransmit(uint64_t at, uint64_t after_failure_ms = failed_send_retry_ms);
    // A call target as dialling reads it: "sip:" skipped, the user up to the at sign, the domain
    // after it or `domain` without one; user and URI "sip:USER@DOMAIN" into `out`. False for an
    // empty user part.
    static bool read_target(const char* target, const counted_string& domain, sip_address& out);
    // Records the REFER target and makes `due_state` due now. A null target or an empty user part
    // does nothing; a call already hung up is refused (1): it has no media session left and is
    // only waiting for its last exchange.
    int request_transfer(const char* target, int32_t due_state);
    // The REFER from `from` to `to`, sent at once and retransmitted in `sent_state`.
    void send_refer(uint64_t at, const sip_address& from, const sip_address& to, int32_t sent_state);
    // The REFER awaiting its answer: retransmitted for 9 s, then reported failed, the call back in
    // `connected_state`.
    void refer_pending(uint64_t at, int32_t connected_state);
    // The REFER's answer: 202 in `sent_state` ends the call here (the peer goes on with the
    // target); a refusal is reported and, while it was awaited, the call is resumed.
    void on_refer_response(const sip_message& response, int32_t sent_state, int32_t ended_state,
                           int32_t resume_state);
    // Hold (1) or resume on a connected call: the state that sends the re-INVITE, due now;
    // 1 (refused) in any other state.
    int request_media_mode(uint8_t hold, int32_t connected_state, int32_t hold_state, int32_t resume_state);
    // The call's media session, told which media the call carries and the relay settings.
    void make_media(bool audio, bool video);
    // A connected call's media watch, every 500 ms: DTMF waiting, and a stream-lost event every
    // 10 s while nothing arrives.
    void watch_media(uint64_t at);
    // Stores the flag and hands it to the media session, where the call plug-in reads it.
    void set_hold_flag(uint8_t flag);
    // False (with a debug line naming `who`) for a message from another address than the peer,
    // request or response: someone who learnt the Call-ID must not end, answer or re-route the
    // call (a stranger's 200 would point the call's media at an address of its choice).
    bool from_peer(const sip_message& message, const char* who) const;
    // Ends the dialog from this side in `closing_state`: `bye` is stored and due now, whatever
    // exchange was pending is abandoned. With `ok_awaits_ack` the stored 200 still awaits its ACK
    // and is sent again every second until the ACK comes or the exchange ends.
    void start_bye(const counted_string& bye, bool ok_awaits_ack, int32_t closing_state);
    // A message of the peer while this side's BYE is under way: the BYE's answer or the peer's own
    // BYE end the exchange (`ended_state`), an answer to our INVITE is acknowledged, a repeated
    // INVITE gets the 200 that awaits its ACK (486 without one) and the ACK stops it. Nothing else
    // changes the call: its media session is gone.
    void on_message_after_bye(sip_message& message, int32_t ended_state);
    // The closing exchange's retransmissions: the stored request and the unacknowledged 200.
    void retransmit_closing(uint64_t at, uint64_t after_failure_ms);

    std::unique_ptr<rtp_session_impl> media_;
    counted_string unacked_ok_;
    uint64_t unacked_ok_due_ = 0;
    sip_address refer_target_;
    int32_t end_reason_ = 0;
    uint64_t loss_timer_ = 0;
};

}  // namespace sipua
