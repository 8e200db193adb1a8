#include "sipua/sip_callout_session.h"

#include <cstring>

#include "sipua/debug_print.h"

namespace sipua {

namespace {

constexpr uint32_t early_media_flags = rtp_start_receive;
constexpr uint32_t answered_flags = rtp_start_receive | rtp_start_checks | rtp_start_controlling;
constexpr uint32_t peer_offer_flags = rtp_start_receive | rtp_start_checks;

}  // namespace

sip_callout_session::~sip_callout_session() = default;

bool sip_callout_session::init(const sip_register_session& line, const char* target, int32_t media_kind) {
    if (!(media_kind & 3) || !target) return false;
    make_media(media_kind & 1, media_kind & 2);

    builder_ = line.builder();
    peer_ = line.peer();
    from_ = line.account();
    challenge_.password = line.credentials().password;
    challenge_.password_is_ha1 = line.credentials().password_is_ha1;

    if (!read_target(target, builder_.domain, to_)) {
        media_.reset();
        return false;
    }
    const char* domain = std::strchr(to_.uri.c_str(), '@') + 1;
    // The last field was the time of day; a random value keeps Call-IDs unguessable, as for the
    // registrations.
    set_call_id(format_counted("C%s.%x.%x@%s", to_.user.c_str(), unsigned(handle()),
                               unsigned(sip_random_u32()), domain));
    set_line(2, media_kind, from_.user.c_str(), to_.user.c_str());
    state_ = invite_due;
    set_next_timer(now());
    return true;
}

void sip_callout_session::send_invite(uint64_t at, int32_t next_state, uint8_t hold) {
    const sip_media_pair& local = media_->build_local_description();
    stored_ = sip_build_invite(builder_, from_, to_, call_id(), cseq_, local, nullptr, hold);
    state_ = next_state;
    last_send_ = invite_time_ = at;
    resend();
    set_next_timer(at + first_wait_ms);
}

void sip_callout_session::end_with(int32_t reason) {
    state_ = cancelling;
    stored_ = sip_build_cancel(builder_, from_, to_, call_id(), cseq_);
    last_send_ = now();
    set_next_timer(last_send_);
    end_reason_ = reason;
    post_event(SIP_EVENT_CLOSED);
}

void sip_callout_session::on_timer(uint64_t at) {
    switch (state_) {
        case invite_due:
        case hold_due:
        case resume_due:
            if (!media_ || media_->gather() != 1) {
                set_next_timer(at + gather_poll_ms);
                return;
            }
            if (state_ == invite_due) {
                send_invite(at, calling, 0);
            } else {
                next_cseq();
                send_invite(at, reinvite_sent, state_ == hold_due ? 1 : 0);
            }
            return;
        case transfer_due:
            send_refer(at, from_, to_, transfer_sent);
            return;
        case transfer_sent:
            refer_pending(at, connected);
            return;
        case calling:
            if (at - last_send_ < answer_limit_ms)
                retransmit(at);
            else
                end_with(5);
            return;
        case reinvite_sent:
            if (at - last_send_ < answer_limit_ms) {
                retransmit(at);
            } else {
                state_ = connected;
                post_event(SIP_EVENT_MEDIA_CHANGED);
            }
            return;
        case ringing: {
            const uint64_t seconds = (at - invite_time_) / 1000;
            if (seconds < ringing_limit_s)
                set_next_timer(at + ringing_limit_s * 1000 - seconds * 1000);
            else
                end_with(4);
            return;
        }
        case connected:
            if (media_) watch_media(at);
            return;
        case answering:
            if (at - last_send_ < answer_limit_ms) {
                retransmit(at);
            } else {
                state_ = hanging_up;
                stored_ = sip_build_bye(builder_, from_, to_, call_id(), cseq_);
                last_send_ = at;
                set_next_timer(at);
                end_reason_ = 6;
                post_event(SIP_EVENT_CLOSED);
            }
            return;
        case cancelling:
        case hanging_up:
            if (at - last_send_ < closing_limit_ms)
                retransmit_closing(at, failed_send_retry_ms);
            else
                state_ = ended;
            return;
        default:
            return;
    }
}

void sip_callout_session::on_message(sip_message& message) {
    if (!from_peer(message, "sip_callout_session")) return;
    const int32_t kind = message.kind();
    const int32_t method = message.method();
    if (state_ == hanging_up) {
        on_message_after_bye(message, ended);
        return;
    }
    if (kind == SIP_KIND_RESPONSE) {
        if (method == SIP_INVITE && message.cseq() == cseq_) {
            on_invite_response(message);
        } else if (method == SIP_INVITE && message.cseq() < cseq_ && message.status().code / 100 == 2) {
            // The answer to an earlier INVITE of the dialog, repeated since our ACK was lost (a
            // REFER or re-INVITE has moved the CSeq on since): each repeat gets its ACK, else the
            // callee ends the call once it gave up repeating.
            transport_.send_message(sip_build_ack(builder_, message), message.peer_address());
        } else if (method == SIP_CANCEL && state_ == cancelling) {
            state_ = ended;
        } else if (method == SIP_REFER) {
            on_refer_response(message, transfer_sent, ended, resume_due);
        }
        return;
    }
    if (kind == SIP_KIND_ACK) {
        on_ack(message);
        return;
    }
    if (kind != SIP_KIND_REQUEST) return;
    if (method == SIP_INVITE) {
        on_reinvite(message);
    } else if (method == SIP_BYE) {
        transport_.send_message(sip_build_response(builder_, message, SIP_BYE, 200), message.peer_address());
        const int32_t before = state_;
        state_ = ended;
        if (before <= connected) {
            end_reason_ = 3;
            post_event(SIP_EVENT_CLOSED);
        }
    }
}

void sip_callout_session::on_invite_response(sip_message& response) {
    const int32_t code = response.status().code;
    set_status(code, response.status().reason);
    const uint64_t at = now();
    if (code == 100) {
        if (state_ == calling) set_next_timer(at + trying_wait_ms);
        return;
    }
    if (code == 180 || code == 183) {
        if (state_ <= reinvite_sent) {
            state_ = ringing;
            set_next_timer(at + ringing_limit_s * 1000);
            invite_time_ = at;
            post_event(SIP_EVENT_RINGING);
        }
        if (state_ == ringing && media_ && media_->set_remote_description(response.media()))
            media_->start(early_media_flags);
        return;
    }
    // Other provisional answers (181 forwarded, 182 queued ...) say nothing about the call's end.
    if (code > 100 && code < 200) return;
    if (code == 200) {
        transport_.send_message(sip_build_ack(builder_, response), response.peer_address());
        const int32_t before = state_;
        if (in_dialog(before)) {
            // Our first ACK was lost: the callee repeats the answer we already took; the new
            // ACK is all it asks for, whatever exchange of the dialog is pending.
            debug_print("begin sdp changed\n");
        } else if (before < connected) {
            on_connected_ok(response, before);
        } else {
            bye_from(response);
            if (before == cancelling) {
                state_ = hanging_up;
                last_send_ = at;
                set_next_timer(at + first_wait_ms);
            }
        }
        return;
    }
    // Every final answer but a 2xx is acknowledged, also the challenge or redirect that is followed
    // (else the callee repeats it until its transaction times out).
    if (code >= 300) transport_.send_message(sip_build_ack(builder_, response), response.peer_address());
    if ((code == 301 || code == 302 || code == 401 || code == 407) && ++retries_ <= retry_limit &&
        state_ == calling && media_) {
        bool retry = true;
        if (code == 401 || code == 407) {
            challenge_.realm = response.realm();
            challenge_.nonce = response.nonce();
        } else {
            retry = set_target_from_uri(response.contact().c_str());
        }
        if (retry) {
            next_cseq();
            stored_ = sip_build_invite(builder_, from_, to_, call_id(), cseq_,
                                       media_->build_local_description(), &challenge_, 0);
            set_next_timer(at);
            return;
        }
    }
    if (state_ == connected) return;
    if (state_ <= ringing) {
        end_reason_ = code == 486 ? 2 : 1;
        post_event(SIP_EVENT_CLOSED);
    }
    state_ = ended;
}

bool sip_callout_session::in_dialog(int32_t state) {
    switch (state) {
        case hold_due:
        case resume_due:
        case transfer_due:
        case transfer_sent:
        case connected:
        case answering:
            return true;
        default:
            return false;
    }
}

void sip_callout_session::on_connected_ok(sip_message& response, int32_t before) {
    const uint64_t at = now();
    state_ = connected;
    loss_timer_ = 0;
    const sip_media_pair& remote = response.media();
    if (response.direction() == SDP_SENDRECV && (remote.audio || remote.video)) {
        if (!media_ || !media_->set_remote_description(remote)) {
            end_reason_ = 7;
            post_event(SIP_EVENT_CLOSED);
            bye_from(response);
            state_ = hanging_up;
            last_send_ = at;
            set_next_timer(at + first_wait_ms);
            return;
        }
        media_->start(answered_flags);
    }
    if (before == reinvite_sent) {
        set_hold_flag(media_direction_ != SDP_SENDRECV);
        post_event(SIP_EVENT_MEDIA_CHANGED);
        return;
    }
    set_next_timer(at + first_wait_ms);
    post_event(SIP_EVENT_CONNECTED);
    to_.tag = response.to().tag;
}

void sip_callout_session::bye_from(const sip_message& response) {
    stored_ = sip_build_bye(builder_, response.from(), response.to(), response.call_id(), response.cseq());
    transport_.send_message(stored_, response.peer_address());
}

void sip_callout_session::on_reinvite(sip_message& request) {
    if (!media_ || (state_ != connected && state_ != answering)) {
        transport_.send_message(sip_build_response(builder_, request, SIP_INVITE, 486),
                                request.peer_address());
        return;
    }
    peer_ = request.peer_address();
    media_direction_ = request.direction();
    if (media_direction_ == SDP_SENDRECV && !media_->set_remote_description(request.media())) {
        stored_ = sip_build_response(builder_, request, SIP_INVITE, 488);
        resend();
        return;
    }
    if (state_ == connected) {
        state_ = answering;
        last_send_ = now();
    }
    stored_ = sip_build_ok_with_sdp(builder_, request, media_->build_local_description(),
                                    request.direction() == SDP_SENDONLY ? 1 : 0);
    set_next_timer(now());
}

void sip_callout_session::on_ack(sip_message& ack) {
    if (state_ != answering || !media_) return;
    const uint64_t at = now();
    const sip_media_pair& remote = ack.media();
    const bool described = remote.audio || remote.video;
    if (described && !media_->set_remote_description(remote)) {
        end_reason_ = 7;
        post_event(SIP_EVENT_CLOSED);
        stored_ = sip_build_bye(builder_, from_, to_, ack.call_id(), ack.cseq());
        transport_.send_message(stored_, ack.peer_address());
        state_ = hanging_up;
        last_send_ = at;
        set_next_timer(at + first_wait_ms);
        return;
    }
    if (described) media_->start(peer_offer_flags);
    state_ = connected;
    loss_timer_ = 0;
    set_hold_flag(media_direction_ != SDP_SENDRECV);
    post_event(SIP_EVENT_PEER_MEDIA_CHANGED);
    set_next_timer(at + first_wait_ms);
}

int sip_callout_session::hangup() {
    media_.reset();
    const uint64_t at = now();
    switch (state_) {
        case invite_due:
            state_ = ended;
            break;
        case calling:
        case ringing:
            stored_ = sip_build_cancel(builder_, from_, to_, call_id(), cseq_);
            state_ = cancelling;
            last_send_ = at;
            set_next_timer(at);
            break;
        case hold_due:
        case resume_due:
        case transfer_due:
        case transfer_sent:
        case reinvite_sent:
        case connected:
        case answering:
            start_bye(sip_build_bye(builder_, from_, to_, call_id(), cseq_), state_ == answering, hanging_up);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace sipua
