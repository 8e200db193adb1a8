#pragma once

#include <cstdint>

#include "sipua/counted_string.h"
#include "sipua/sip_api.h"

namespace sipua {

class sip_message;

// A registration or a call, as the engine and the API address it. Every operation runs under the
// engine lock; results are 0 for success and negative codes for failures.
class sip_session {
public:
    explicit sip_session(uint32_t handle) : handle_(handle) {}
    virtual ~sip_session() = default;
    sip_session(const sip_session&) = delete;
    sip_session& operator=(const sip_session&) = delete;

    uint32_t handle() const { return handle_; }
    // Its dialog's Call-ID (empty until set up); the engine routes messages by it.
    const counted_string& call_id() const { return call_id_; }
    // When on_timer is due next (engine milliseconds).
    uint64_t next_timer() const { return next_timer_; }
    void set_next_timer(uint64_t at) { next_timer_ = at; }

    // 1 registration, 2 outgoing call, 3 incoming call, 0 not set up.
    virtual int line_kind() const = 0;
    // Being taken down (a hang-up is under way).
    virtual bool is_closing() const = 0;
    // Done: the engine removes it at the next tick.
    virtual bool is_finished() const = 0;
    virtual void on_timer(uint64_t now) = 0;
    // A received message with this session's Call-ID.
    virtual void on_message(sip_message& message) = 0;
    // The TCP line was connected anew.
    virtual void on_reconnect() = 0;
    // A registration renews itself now (engine's refresh).
    virtual void refresh_now(uint64_t now) = 0;

    virtual int answer() = 0;
    virtual int hangup() = 0;
    virtual int change_media_mode(uint8_t hold) = 0;
    virtual int transfer(const char* target) = 0;
    virtual void line_info(sip_line_info& line) const = 0;
    virtual void status(sip_status& status) const = 0;
    // A call's end reason (0 while it runs); a registration gives 0.
    virtual int32_t end_reason() const = 0;
    virtual if_rtp_session* media() = 0;
    virtual bool on_hold() const = 0;

protected:
    void set_call_id(const counted_string& call_id) { call_id_ = call_id; }

private:
    const uint32_t handle_;
    counted_string call_id_;
    uint64_t next_timer_ = 0;
};

}  // namespace sipua
