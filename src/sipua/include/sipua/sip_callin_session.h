#pragma once

#include <cstdint>

#include "sipua/sip_call_session.h"

namespace sipua {

// One call offered to this side by an INVITE: rings (180), waits for `answer` (200 OK with the
// local description) or `hangup` (486), and follows the call through its ACK, hold and resume
// both ways, its transfer (REFER) and the end (BYE, CANCEL). The dialog From is the caller, the dialog To this side.
class sip_callin_session final : public sip_call_session {
public:
    enum state_code : int32_t {
        ringing = 1,
        hold_due = 2,
        resume_due = 3,
        transfer_due = 4,
        transfer_sent = 5,
        reinvite_sent = 7,
        answered = 9,
        answering = 10,
        connected = 11,
        rejecting = 12,
        hanging_up = 13,
        ended = 14,
    };
    static constexpr uint64_t ringing_limit_s = 60;
    static constexpr uint64_t closing_limit_ms = 5500;

    using sip_call_session::sip_call_session;
    ~sip_callin_session() override;

    // False when no media session can be made (the engine answers 486).
    bool init(sip_message& invite);

    int line_kind() const override { return 3; }
    bool is_closing() const override { return state_ >= rejecting; }
    bool is_finished() const override { return !media_ && state_ == ended; }
    void on_timer(uint64_t now) override;
    void on_message(sip_message& message) override;
    // Records that the call is to be answered and returns at once: the worker sends the 200 OK
    // once the media session has gathered its addresses.
    int answer() override;
    int hangup() override;
    int change_media_mode(uint8_t hold) override {
        return request_media_mode(hold, connected, hold_due, resume_due);
    }
    int transfer(const char* target) override { return request_transfer(target, transfer_due); }

private:
    void store_response(int32_t code);
    void send_ok(uint64_t at);
    void end(int32_t reason);
    void on_invite(sip_message& request);
    void on_ack(sip_message& ack);
    void on_reinvite_response(sip_message& response);
    void bye_to_peer(const counted_string& call_id, uint32_t cseq, const sock_address& to);

    sip_message* invite_ = nullptr;
    uint64_t ring_start_ = 0;
    bool answer_due_ = false;
};

}  // namespace sipua
