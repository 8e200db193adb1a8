#include "sipua/sip_callin_session.h"

#include "sipua/debug_print.h"

namespace sipua {

namespace {

constexpr uint64_t closing_retry_ms = 500;
constexpr uint64_t trying_wait_ms = 30000;
constexpr uint32_t connected_flags = rtp_start_receive | rtp_start_checks;
constexpr uint32_t renegotiated_flags = rtp_start_receive | rtp_start_checks | rtp_start_controlling;

}  // namespace

sip_callin_session::~sip_callin_session() {
    if (invite_) invite_->release();
}

bool sip_callin_session::init(sip_message& invite) {
    const sip_media_pair& offer = invite.media();
    make_media(offer.audio != nullptr, offer.video != nullptr);
    builder_.domain = invite.via();
    builder_.user_agent = transport_.user_agent();
    invite.add_ref();
    invite_ = &invite;
    from_ = invite.from();
    to_ = invite.to();
    set_call_id(invite.call_id());
    peer_ = invite.peer_address();
    const int32_t media_kind = 3 - (offer.audio ? 0 : 1) - (offer.video ? 0 : 2);
    set_line(3, media_kind, from_.user.c_str(), to_.user.c_str());
    const uint64_t at = now();
    ring_start_ = at;
    state_ = ringing;
    post_event(SIP_EVENT_INCOMING);
    if (!media_->set_remote_description(offer)) {
        state_ = rejecting;
        end_reason_ = 7;
        post_event(SIP_EVENT_CLOSED);
        store_response(415);
        set_next_timer(at + first_wait_ms);
    } else {
        store_response(180);
        set_next_timer(at);
    }
    last_send_ = at;
    resend();
    return true;
}

void sip_callin_session::store_response(int32_t code) {
    stored_ = sip_build_response(builder_, *invite_, SIP_INVITE, code);
}

int sip_callin_session::answer() {
    if (state_ == answered || state_ == connected || (state_ == ringing && answer_due_)) return 0;
    if (state_ != ringing) return -2;
    answer_due_ = true;
    set_next_timer(now());
    return 0;
}

void sip_callin_session::send_ok(uint64_t at) {
    answer_due_ = false;
    state_ = answered;
    stored_ = sip_build_ok_with_sdp(builder_, *invite_, media_->build_local_description(), 0);
    last_send_ = at;
    set_next_timer(resend() > 0 ? at + first_wait_ms : at);
    to_ = invite_->to();
}

void sip_callin_session::end(int32_t reason) {
    end_reason_ = reason;
    post_event(SIP_EVENT_CLOSED);
}

void sip_callin_session::on_timer(uint64_t at) {
    switch (state_) {
        case ringing: {
            if (answer_due_) {
                if (media_ && media_->gather() == 1)
                    send_ok(at);
                else
                    set_next_timer(at + gather_poll_ms);
                return;
            }
            const uint64_t seconds = (at - ring_start_) / 1000;
            if (seconds < ringing_limit_s) {
                set_next_timer(at + ringing_limit_s * 1000 - seconds * 1000);
                return;
            }
            state_ = rejecting;
            store_response(480);
            last_send_ = at;
            set_next_timer(at);
            end(4);
            return;
        }
        case hold_due:
        case resume_due:
            if (!media_ || media_->gather() != 1) {
                set_next_timer(at + gather_poll_ms);
                return;
            }
            next_cseq();
            stored_ =
                sip_build_invite(builder_, to_, from_, call_id(), cseq_, media_->build_local_description(),
                                 nullptr, state_ == hold_due ? 1 : 0);
            state_ = reinvite_sent;
            last_send_ = at;
            resend();
            set_next_timer(at + first_wait_ms);
            return;
        case transfer_due:
            send_refer(at, to_, from_, transfer_sent);
            return;
        case transfer_sent:
            refer_pending(at, connected);
            return;
        case reinvite_sent:
            if (at - last_send_ < answer_limit_ms) {
                retransmit(at);
            } else {
                state_ = connected;
                post_event(SIP_EVENT_MEDIA_CHANGED);
            }
            return;
        case answered:
        case answering:
            if (at - last_send_ < answer_limit_ms) {
                retransmit(at);
            } else {
                state_ = hanging_up;
                stored_ = sip_build_bye(builder_, to_, from_, invite_->call_id(), invite_->cseq());
                last_send_ = at;
                set_next_timer(at);
                end(6);
            }
            return;
        case connected:
            if (media_) watch_media(at);
            return;
        case rejecting:
        case hanging_up:
            if (at - last_send_ < closing_limit_ms)
                retransmit_closing(at, closing_retry_ms);
            else
                state_ = ended;
            return;
        default:
            return;
    }
}

void sip_callin_session::on_message(sip_message& message) {
    if (!from_peer(message, "sip_callin_session")) return;
    const int32_t kind = message.kind();
    if (state_ == hanging_up) {
        on_message_after_bye(message, ended);
        return;
    }
    if (kind == SIP_KIND_RESPONSE) {
        if (message.method() == SIP_INVITE && state_ == reinvite_sent) on_reinvite_response(message);
        if (message.method() == SIP_REFER) on_refer_response(message, transfer_sent, ended, resume_due);
        return;
    }
    if (kind == SIP_KIND_ACK) {
        on_ack(message);
        return;
    }
    if (kind != SIP_KIND_REQUEST) return;
    const int32_t before = state_;
    switch (message.method()) {
        case SIP_INVITE:
            on_invite(message);
            return;
        case SIP_BYE:
            transport_.send_message(sip_build_response(builder_, message, SIP_BYE, 200),
                                    message.peer_address());
            state_ = ended;
            if (before <= connected) end(3);
            return;
        case SIP_CANCEL:
            transport_.send_message(sip_build_response(builder_, message, SIP_CANCEL, 200),
                                    message.peer_address());
            transport_.send_message(sip_build_response(builder_, message, SIP_INVITE, 487),
                                    message.peer_address());
            state_ = ended;
            if (before <= connected) end(3);
            return;
        default:
            return;
    }
}

void sip_callin_session::on_invite(sip_message& request) {
    if (request.cseq() == invite_->cseq()) {
        resend();
        return;
    }
    if (!media_ || (state_ != ringing && state_ != answered && state_ != connected)) {
        transport_.send_message(sip_build_response(builder_, request, SIP_INVITE, 486),
                                request.peer_address());
        return;
    }
    const uint64_t at = now();
    peer_ = request.peer_address();
    request.add_ref();
    invite_->release();
    invite_ = &request;
    media_direction_ = request.direction();
    const sip_media_pair& offer = request.media();
    if (media_direction_ == SDP_SENDRECV && (offer.audio || offer.video) &&
        !media_->set_remote_description(offer)) {
        store_response(415);
        resend();
        if (state_ == answered || state_ == connected) {
            bye_to_peer(request.call_id(), request.cseq(), peer_);
            state_ = hanging_up;
        } else {
            state_ = rejecting;
        }
        last_send_ = at;
        set_next_timer(at + first_wait_ms);
        end(7);
        return;
    }
    if (state_ == ringing) {
        store_response(180);
        resend();
        return;
    }
    if (state_ == connected) {
        state_ = answering;
        last_send_ = at;
    }
    stored_ = sip_build_ok_with_sdp(builder_, request, media_->build_local_description(),
                                    request.direction() == SDP_SENDONLY ? 1 : 0);
    set_next_timer(at);
}

void sip_callin_session::bye_to_peer(const counted_string& call_id, uint32_t cseq, const sock_address& to) {
    stored_ = sip_build_bye(builder_, to_, from_, call_id, cseq);
    transport_.send_message(stored_, to);
}

void sip_callin_session::on_ack(sip_message& ack) {
    if (state_ == rejecting) {
        state_ = ended;
        return;
    }
    if (!media_ || (state_ != answered && state_ != answering)) return;
    const uint64_t at = now();
    const sip_media_pair& remote = ack.media();
    if ((remote.audio || remote.video) && !media_->set_remote_description(remote)) {
        end(7);
        bye_to_peer(ack.call_id(), ack.cseq(), ack.peer_address());
        state_ = hanging_up;
        last_send_ = at;
        set_next_timer(at + first_wait_ms);
        return;
    }
    const bool was_answering = state_ == answering;
    state_ = connected;
    loss_timer_ = 0;
    if (was_answering) set_hold_flag(media_direction_ != SDP_SENDRECV);
    media_->start(connected_flags);
    post_event(was_answering ? SIP_EVENT_PEER_MEDIA_CHANGED : SIP_EVENT_CONNECTED);
    set_next_timer(at + first_wait_ms);
}

void sip_callin_session::on_reinvite_response(sip_message& response) {
    const int32_t code = response.status().code;
    set_status(code, response.status().reason);
    const uint64_t at = now();
    if (code == 100) {
        set_next_timer(at + trying_wait_ms);
        return;
    }
    state_ = connected;
    if (code == 200) {
        transport_.send_message(sip_build_ack(builder_, response), response.peer_address());
        const sip_media_pair& remote = response.media();
        if (response.direction() == SDP_SENDRECV && (remote.audio || remote.video)) {
            if (!media_ || !media_->set_remote_description(remote)) {
                end(7);
                stored_ = sip_build_bye(builder_, response.from(), response.to(), response.call_id(),
                                        response.cseq());
                transport_.send_message(stored_, response.peer_address());
                state_ = hanging_up;
                last_send_ = at;
                set_next_timer(at + first_wait_ms);
                return;
            }
            media_->start(renegotiated_flags);
        }
        set_hold_flag(media_direction_ != SDP_SENDRECV);
    }
    post_event(SIP_EVENT_MEDIA_CHANGED);
}

int sip_callin_session::hangup() {
    media_.reset();
    switch (state_) {
        case ringing:
            state_ = rejecting;
            store_response(486);
            last_send_ = now();
            set_next_timer(last_send_);
            break;
        case hold_due:
        case resume_due:
        case transfer_due:
        case transfer_sent:
        case reinvite_sent:
        case answered:
        case answering:
        case connected:
            start_bye(sip_build_bye(builder_, to_, from_, invite_->call_id(), invite_->cseq()),
                      state_ == answered || state_ == answering, hanging_up);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace sipua
