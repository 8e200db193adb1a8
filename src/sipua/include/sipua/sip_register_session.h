#pragma once

#include <cstdint>

#include "sipua/sip_digest.h"
#include "sipua/sip_session_base.h"

namespace sipua {

// Keeps one account registered: sends and retransmits REGISTER, answers challenges, follows
// redirects, refreshes a second before the registration lapses, registers again after a TCP
// reconnection and unregisters on hangup.
class sip_register_session final : public sip_session_base {
public:
    enum state_code : int32_t {
        state_new = 0,
        state_waiting = 1,
        state_refresh_due = 2,
        state_failed = 3,
        state_finished = 4
    };
    static constexpr uint64_t answer_limit_ms = 9000;
    static constexpr uint64_t retransmit_ms = 1000;
    static constexpr uint32_t retry_limit = 6;

    using sip_session_base::sip_session_base;

    bool init(const sip_account& account);

    int line_kind() const override { return 1; }
    bool is_closing() const override { return closing_; }
    bool is_finished() const override { return state_ == state_finished; }
    void on_timer(uint64_t now) override;
    void on_message(sip_message& message) override;
    void on_reconnect() override;
    void refresh_now(uint64_t now) override;
    int hangup() override;

    uint32_t expires() const { return expires_; }
    // The user name the account registers (the line record's From user).
    const counted_string& user() const { return from_.user; }
    // What a call placed on this line starts from.
    const sip_builder_context& builder() const { return builder_; }
    const sip_address& account() const { return from_; }
    const sip_challenge& credentials() const { return challenge_; }

private:
    void send_new_register(uint32_t expires, uint64_t now);
    void fail();

    uint32_t expires_ = 0;
    sip_challenge challenge_;
    uint32_t retries_ = 0;
    bool registered_ = false;
    bool closing_ = false;
};

}  // namespace sipua
