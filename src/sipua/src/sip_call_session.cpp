#include "sipua/sip_call_session.h"

#include <cstring>

#include "sipua/debug_print.h"

namespace sipua {

namespace {
constexpr uint64_t watch_ms = 500;
constexpr uint64_t stream_lost_ms = 9999;
constexpr uint32_t media_flowing_bits = 99;
}  // namespace

sip_call_session::~sip_call_session() = default;

bool sip_call_session::read_target(const char* target, const counted_string& domain, sip_address& out) {
    const char* at_sign = std::strchr(target, '@');
    const size_t user_end = at_sign ? size_t(at_sign - target) : std::strlen(target);
    const char* scheme = std::strstr(target, "sip:");
    const size_t user_start = scheme && size_t(scheme - target) < user_end ? size_t(scheme - target) + 4 : 0;
    const counted_string user = counted_string(target + user_start, user_end - user_start).trimmed();
    if (user.empty()) return false;
    const counted_string host = at_sign ? counted_string(at_sign + 1).trimmed() : domain;
    out = sip_address();
    out.user = user;
    out.uri = format_counted("sip:%s@%s", user.c_str(), host.c_str());
    return true;
}

int sip_call_session::request_transfer(const char* target, int32_t due_state) {
    if (!media_) return 1;
    if (!target || !read_target(target, builder_.domain, refer_target_)) return 0;
    state_ = due_state;
    set_next_timer(now());
    return 0;
}

void sip_call_session::send_refer(uint64_t at, const sip_address& from, const sip_address& to,
                                  int32_t sent_state) {
    if (media_) media_->build_local_description();
    next_cseq();
    stored_ = sip_build_refer(builder_, from, to, refer_target_, from, call_id(), cseq_);
    state_ = sent_state;
    last_send_ = at;
    resend();
    set_next_timer(at + first_wait_ms);
}

void sip_call_session::refer_pending(uint64_t at, int32_t connected_state) {
    if (at - last_send_ < answer_limit_ms) {
        retransmit(at);
        return;
    }
    state_ = connected_state;
    post_event(SIP_EVENT_TRANSFER_FAILED);
}

void sip_call_session::on_refer_response(const sip_message& response, int32_t sent_state,
                                         int32_t ended_state, int32_t resume_state) {
    const int32_t code = response.status().code;
    set_status(code, response.status().reason);
    // A provisional answer is no refusal: the final one follows.
    if (code < 200) return;
    if (code == 202 && state_ == sent_state) {
        state_ = ended_state;
        return;
    }
    if (code == 202) return;
    post_event(SIP_EVENT_TRANSFER_FAILED);
    if (state_ != sent_state) return;
    state_ = resume_state;
    set_next_timer(now());
}

void sip_call_session::retransmit(uint64_t at, uint64_t after_failure_ms) {
    set_next_timer(at + (resend() > 0 ? retransmit_ms : after_failure_ms));
}

int sip_call_session::request_media_mode(uint8_t hold, int32_t connected_state, int32_t hold_state,
                                         int32_t resume_state) {
    if (state_ != connected_state) return 1;
    media_direction_ = hold == 1 ? SDP_SENDONLY : SDP_SENDRECV;
    state_ = hold == 1 ? hold_state : resume_state;
    set_next_timer(now());
    return 0;
}

void sip_call_session::make_media(bool audio, bool video) {
    media_ = std::make_unique<rtp_session_impl>();
    media_->set_media(audio, video);
    const sip_relay_settings& relay = transport_.relay();
    media_->set_relay_server(relay.server, relay.user.c_str(), relay.password.c_str(), relay.audio_policy,
                             relay.video_policy);
}

void sip_call_session::watch_media(uint64_t at) {
    set_next_timer(at + watch_ms);
    if (media_->read_dtmf(nullptr, 0) > 0) post_event(SIP_EVENT_DTMF);
    if (media_->received_bit_rate() > media_flowing_bits) {
        loss_timer_ = 0;
    } else if (loss_timer_ == 0) {
        loss_timer_ = at;
    } else if (at - loss_timer_ > stream_lost_ms) {
        loss_timer_ = 0;
        post_event(SIP_EVENT_STREAM_LOST);
    }
}

void sip_call_session::set_hold_flag(uint8_t flag) {
    hold_ = flag;
    if (media_) media_->set_flag(flag);
}

bool sip_call_session::from_peer(const sip_message& message, const char* who) const {
    if (addresses_equal(message.peer_address(), peer_)) return true;
    debug_print("%s: a %s of the call from another address than its server was ignored\n", who,
                message.kind() == SIP_KIND_RESPONSE ? "response" : "request");
    return false;
}

void sip_call_session::start_bye(const counted_string& bye, bool ok_awaits_ack, int32_t closing_state) {
    const uint64_t at = now();
    if (ok_awaits_ack) {
        unacked_ok_ = stored_;
        unacked_ok_due_ = at + retransmit_ms;
    }
    stored_ = bye;
    state_ = closing_state;
    last_send_ = at;
    set_next_timer(at);
}

void sip_call_session::on_message_after_bye(sip_message& message, int32_t ended_state) {
    const int32_t method = message.method();
    switch (message.kind()) {
        case SIP_KIND_RESPONSE:
            if (method == SIP_BYE) {
                state_ = ended_state;
            } else if (method == SIP_INVITE && message.status().code >= 200) {
                transport_.send_message(sip_build_ack(builder_, message), message.peer_address());
            }
            return;
        case SIP_KIND_ACK:
            unacked_ok_.clear();
            return;
        case SIP_KIND_REQUEST:
            if (method == SIP_BYE) {
                transport_.send_message(sip_build_response(builder_, message, SIP_BYE, 200),
                                        message.peer_address());
                state_ = ended_state;
            } else if (method == SIP_INVITE) {
                // The peer sends no new INVITE before it acknowledged the last one: this is a
                // repetition of the one the pending 200 answers.
                transport_.send_message(unacked_ok_.empty()
                                            ? sip_build_response(builder_, message, SIP_INVITE, 486)
                                            : unacked_ok_,
                                        message.peer_address());
            }
            return;
        default:
            return;
    }
}

void sip_call_session::retransmit_closing(uint64_t at, uint64_t after_failure_ms) {
    if (!unacked_ok_.empty() && at >= unacked_ok_due_) {
        transport_.send_message(unacked_ok_, peer_);
        unacked_ok_due_ = at + retransmit_ms;
    }
    retransmit(at, after_failure_ms);
}

}  // namespace sipua
