#pragma once

#include <cstdint>

#include "sipua/sip_call_session.h"
#include "sipua/sip_digest.h"
#include "sipua/sip_register_session.h"

namespace sipua {

// One call placed by this side: gathers the media addresses, sends the INVITE, follows ringing,
// answer, hold and resume (re-INVITE both ways), transfer (REFER) and the end (CANCEL or BYE, sent or received), and
// answers digest challenges and redirects on the INVITE.
class sip_callout_session final : public sip_call_session {
public:
    enum state_code : int32_t {
        invite_due = 2,
        hold_due = 3,
        resume_due = 4,
        transfer_due = 5,
        transfer_sent = 6,
        calling = 7,
        reinvite_sent = 8,
        ringing = 9,
        connected = 10,
        answering = 11,
        cancelling = 12,
        hanging_up = 13,
        ended = 14,
    };
    static constexpr uint64_t trying_wait_ms = 30000;
    static constexpr uint64_t ringing_limit_s = 60;
    static constexpr uint64_t closing_limit_ms = 6000;
    static constexpr uint32_t retry_limit = 5;

    using sip_call_session::sip_call_session;
    ~sip_callout_session() override;

    // False for a media kind of neither audio nor video, an empty user part or a media session
    // that cannot be made.
    bool init(const sip_register_session& line, const char* target, int32_t media_kind);

    int line_kind() const override { return 2; }
    bool is_closing() const override { return state_ >= cancelling; }
    bool is_finished() const override { return !media_ && state_ == ended; }
    void on_timer(uint64_t now) override;
    void on_message(sip_message& message) override;
    int hangup() override;
    int change_media_mode(uint8_t hold) override {
        return request_media_mode(hold, connected, hold_due, resume_due);
    }
    int transfer(const char* target) override { return request_transfer(target, transfer_due); }

private:
    void send_invite(uint64_t at, int32_t next_state, uint8_t hold);
    void end_with(int32_t reason);
    void bye_from(const sip_message& response);
    void on_invite_response(sip_message& response);
    void on_connected_ok(sip_message& response, int32_t before);
    // The states of a standing dialog whose own INVITE was answered (the re-INVITE in
    // `reinvite_sent` carries a CSeq of its own).
    static bool in_dialog(int32_t state);
    void on_reinvite(sip_message& request);
    void on_ack(sip_message& ack);

    sip_challenge challenge_;
    uint64_t invite_time_ = 0;
    uint32_t retries_ = 0;
};

}  // namespace sipua
