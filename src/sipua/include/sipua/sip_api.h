#pragma once

// The SIP user agent's one entry point and the interfaces behind it. Every operation may be called
// from any thread; records passed in are copied, texts handed out stay the library's.

#include <cstdint>

namespace sipua {

// Argument of if_sip_api::start.
struct sip_start_config {
    int32_t ipv6;          // nonzero: the SIP socket (UDP or TCP) is an IPv6 socket
    const char* log_path;  // the SIP packet log; null, empty or starting with a blank: none
};

// Argument of if_sip_api::register_account.
struct sip_account {
    const char* user;      // must not be empty
    const char* password;  // or, with password_is_ha1, the 32 hex digits of MD5(user:realm:password)
    int16_t password_is_ha1;
    uint16_t use_tcp;  // nonzero: the SIP socket becomes the framed TCP line
    const char* host;  // registrar; must not be empty
    uint16_t port;     // must not be 0
    uint16_t expires;  // seconds: 0 means 100, below 30 becomes 30
};

// Argument of if_sip_config::set_turn_server.
struct sip_relay_config {
    const char* host;
    uint16_t port;
    const char* user;      // null or empty: none
    const char* password;  // null or empty: none
    uint16_t video_policy;
    uint16_t audio_policy;
};

enum sip_event_kind : int32_t {
    SIP_EVENT_REGISTERED = 0,
    SIP_EVENT_REGISTER_FAILED = 1,
    SIP_EVENT_INCOMING = 2,
    SIP_EVENT_RINGING = 3,
    SIP_EVENT_CONNECTED = 4,
    SIP_EVENT_CLOSED = 5,
    SIP_EVENT_PEER_MEDIA_CHANGED = 6,
    SIP_EVENT_MEDIA_CHANGED = 7,
    SIP_EVENT_TRANSFER_FAILED = 8,
    SIP_EVENT_DTMF = 9,
    SIP_EVENT_STREAM_LOST = 10,
};

// Filled by if_sip_api::get_event.
struct sip_event {
    int32_t kind;
    int32_t handle;
};

// Filled by if_sip_api::get_line. Texts are zero-terminated, cut to 59 characters.
struct sip_line_info {
    int32_t handle;
    int32_t line_kind;   // 1 registration, 2 outgoing call, 3 incoming call, 0 not set up
    int32_t media_kind;  // bit 0 audio, bit 1 video
    char from_user[60];
    char to_user[60];
};

// Filled by if_sip_api::get_line_respond: the last response the session processed or sent.
struct sip_status {
    int32_t code;
    char reason[60];
};

// A call's media session (its RTP streams); declared with the media session.
class if_rtp_session;

// The query id of if_sip_config.
constexpr uint32_t sip_config_query_id = 0x20181214;

class if_sip_config {
public:
    // The User-Agent text of registrations and calls created afterwards; null or empty: none.
    virtual void set_string(const char* user_agent) = 0;
    // The relay (STUN/TURN) server and route policies of media sessions created afterwards.
    virtual void set_turn_server(const sip_relay_config* relay) = 0;

protected:
    ~if_sip_config() = default;
};

// The query id of if_sip_debug: how a program that reaches the library through `get_sip` alone
// gives it a sink for its debug lines.
constexpr uint32_t sip_debug_query_id = 0x20181216;

class if_sip_debug {
public:
    // Called from any of the library's threads with one line; null drops the lines. The sink
    // must stay valid until it is replaced.
    virtual void set_debug_sink(void (*sink)(const char* line)) = 0;

protected:
    ~if_sip_debug() = default;
};

// Handles are never 0; an operation on a stale handle fails and changes nothing.
class if_sip_api {
public:
    virtual bool start(const sip_start_config* config) = 0;
    virtual void stop() = 0;
    virtual const char* version() = 0;
    // media_kind: bit 0 audio, bit 1 video. Returns the call's handle, 0 on failure.
    virtual uint32_t dial(uint32_t registration, const char* target, int32_t media_kind) = 0;
    // The registration's handle (an existing one for a user already registered), 0 on failure.
    virtual uint32_t register_account(const sip_account* account) = 0;
    virtual bool refresh(uint32_t registration) = 0;
    // The next event; waits up to `timeout_ms` (at most 1000 ms) when there is none.
    virtual bool get_event(sip_event* event, uint32_t timeout_ms) = 0;
    virtual bool answer(uint32_t call) = 0;
    virtual bool hangup(uint32_t handle) = 0;
    virtual bool get_line(uint32_t handle, sip_line_info* line) = 0;
    virtual bool get_line_respond(uint32_t handle, sip_status* status) = 0;
    virtual bool get_session_value(uint32_t handle, int32_t* value) = 0;
    virtual if_rtp_session* get_stream_stats(uint32_t call) = 0;
    virtual void* query(uint32_t id) = 0;
    virtual bool change_media_mode(uint32_t call, uint8_t hold) = 0;
    virtual bool transfer(uint32_t call, const char* target) = 0;
    // The session's Call-ID: a copy that stays readable until the next call of this operation.
    virtual const char* get_session_info(uint32_t handle) = 0;
    virtual bool get_session_flag(uint32_t handle) = 0;

protected:
    ~if_sip_api() = default;
};

}  // namespace sipua

// The process-wide user agent, created on first use; never null.
extern "C" __attribute__((visibility("default"))) sipua::if_sip_api* get_sip();
