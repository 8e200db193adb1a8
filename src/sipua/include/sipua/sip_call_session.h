#pragma once

#include <cstdint>
#include <memory>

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

    // The retransmission rule: the stored message again now, and again in a second, or after
    // `after_failure_ms` when the send failed.
    void retransmit(uint64_t at, uint64_t after_failure_ms = failed_send_retry_ms);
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
    // False (with a debug line naming `who`) for a request from another address than the peer:
    // someone who learnt the Call-ID must not end or re-route the call.
    bool from_peer(const sip_message& request, const char* who) const;

    std::unique_ptr<rtp_session_impl> media_;
    int32_t end_reason_ = 0;
    uint64_t loss_timer_ = 0;
};

}  // namespace sipua
