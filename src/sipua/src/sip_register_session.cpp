#include "sipua/sip_register_session.h"

#include "sipua/debug_print.h"

namespace sipua {
namespace {

constexpr uint32_t default_expires = 100;
constexpr uint32_t shortest_expires = 30;

}  // namespace

bool sip_register_session::init(const sip_account& account) {
    if (resolve(account.host, account.port, peer_) != 0) return false;
    builder_.domain = format_counted("%s:%u", account.host, unsigned(account.port));
    builder_.user_agent = transport_.user_agent();
    // The middle field was the time of day; a random value keeps Call-IDs unguessable.
    set_call_id(format_counted("R%s.%x.%x@%s", account.user, unsigned(handle()), unsigned(sip_random_u32()),
                               account.host));
    expires_ = account.expires == 0 ? default_expires : std::max<uint32_t>(account.expires, shortest_expires);
    challenge_.password.assign(account.password);
    challenge_.password_is_ha1 = account.password_is_ha1;
    from_.display_name.assign(account.user);
    from_.user.assign(account.user);
    from_.uri = format_counted("sip:%s@%s", account.user, builder_.domain.c_str());
    set_line(1, 0, account.user, account.user);
    const uint64_t at = now();
    stored_ = sip_build_register(builder_, from_, cseq_, expires_, nullptr, call_id());
    state_ = state_waiting;
    last_send_ = at;
    set_next_timer(at);
    transport_.sockets().select(account.use_tcp != 0);
    return true;
}

void sip_register_session::send_new_register(uint32_t expires, uint64_t at) {
    next_cseq();
    stored_ = sip_build_register(builder_, from_, cseq_, expires, &challenge_, call_id());
    state_ = state_waiting;
    last_send_ = at;
    set_next_timer(at);
}

void sip_register_session::on_timer(uint64_t at) {
    if (state_ == state_refresh_due) {
        send_new_register(expires_, at);
        return;
    }
    if (state_ != state_waiting) return;
    if (at - last_send_ < answer_limit_ms) {
        resend();
        set_next_timer(at + retransmit_ms);
        return;
    }
    registered_ = false;
    if (closing_) {
        state_ = state_finished;
        return;
    }
    set_status(408, sip_reason_phrase(408));
    state_ = state_failed;
    post_event(SIP_EVENT_REGISTER_FAILED);
}

void sip_register_session::fail() {
    registered_ = false;
    state_ = state_failed;
    post_event(SIP_EVENT_REGISTER_FAILED);
}

void sip_register_session::on_message(sip_message& message) {
    if (message.kind() != SIP_KIND_RESPONSE || message.method() != SIP_REGISTER || message.cseq() != cseq_)
        return;
    if (closing_) {
        registered_ = false;
        state_ = state_finished;
        return;
    }
    if (state_ != state_waiting) return;
    const uint64_t at = now();
    status_ = message.status();
    switch (message.status().code) {
        case 100:
            set_next_timer(at + answer_limit_ms);
            return;
        case 200: {
            const uint32_t granted = std::max(message.expires(), shortest_expires);
            expires_ = std::min(expires_, granted);
            retries_ = 0;
            state_ = state_refresh_due;
            set_next_timer(at + uint64_t(expires_) * 1000 - 1000);
            if (!registered_) {
                registered_ = true;
                post_event(SIP_EVENT_REGISTERED);
            }
            return;
        }
        case 301:
        case 302:
            if (++retries_ < retry_limit && set_target_from_uri(message.contact().c_str())) {
                state_ = state_refresh_due;
                set_next_timer(at);
                return;
            }
            break;
        case 401:
        case 407:
            if (++retries_ < retry_limit && !challenge_.password.empty()) {
                challenge_.realm = message.realm();
                challenge_.nonce = message.nonce();
                state_ = state_refresh_due;
                set_next_timer(at);
                return;
            }
            break;
        default:
            break;
    }
    fail();
}

void sip_register_session::on_reconnect() {
    if (state_ == state_finished || closing_) return;
    retries_ = 0;
    state_ = state_refresh_due;
    set_next_timer(now());
    debug_print("sip_register.on_reconnect()\n");
}

void sip_register_session::refresh_now(uint64_t at) {
    retries_ = 0;
    state_ = state_refresh_due;
    set_next_timer(at);
}

int sip_register_session::hangup() {
    if (closing_) return 0;
    closing_ = true;
    if (state_ == state_waiting || state_ == state_refresh_due) {
        send_new_register(0, now());
    } else {
        state_ = state_finished;
    }
    return 0;
}

}  // namespace sipua
