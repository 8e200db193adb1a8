#include "sipua/sip_call_session.h"

#include "sipua/debug_print.h"

namespace sipua {

namespace {
constexpr uint64_t watch_ms = 500;
constexpr uint64_t stream_lost_ms = 9999;
constexpr uint32_t media_flowing_bits = 99;
}  // namespace

sip_call_session::~sip_call_session() = default;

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

bool sip_call_session::from_peer(const sip_message& request, const char* who) const {
    if (addresses_equal(request.peer_address(), peer_)) return true;
    debug_print("%s: a request of the call from another address than its server was ignored\n", who);
    return false;
}

}  // namespace sipua
