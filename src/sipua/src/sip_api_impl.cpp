/*
 * Puts a locked front on the SIP engine for the application's calls. Each call that needs the
 * engine takes lock_ first and the engine's own lock second; keeping that order everywhere is what
 * prevents a deadlock between calls. The engine exists only between start and stop, and outside
 * that time calls report failure or do nothing. Session calls go through one helper that looks up
 * the handle and runs a small operation, while events are popped from the engine's queue, with an
 * optional wait outside the locks.
 */
#include "sipua/sip_api_impl.h"

#include <algorithm>
#include <cstring>

#include "sipua/debug_print.h"
#include "sipua/sip_clock.h"

namespace sipua {

sip_api_impl::~sip_api_impl() {
    stop();
}

template <typename Result, typename Operation>
Result sip_api_impl::with_session(uint32_t handle, Result failure, Operation operation) {
    std::lock_guard api(lock_);
    if (!engine_) return failure;
    std::lock_guard engine(engine_->lock());
    sip_session* session = engine_->session(handle);
    return session ? operation(*session) : failure;
}

template <typename Operation>
bool sip_api_impl::session_call(uint32_t handle, Operation operation) {
    return with_session(handle, false, [&](sip_session& session) {
        // Session operations report success as 0, which becomes true here. A failed one does not
        // wake the worker.
        if (operation(session) != 0) return false;
        // What the call made due (a BYE, the 200 OK, a re-INVITE) goes out now, not at the
        // worker's next pass up to 20 ms later.
        engine_->input().wake();
        return true;
    });
}

bool sip_api_impl::start(const sip_start_config* config) {
    std::lock_guard api(lock_);
    // Starting again while an engine exists keeps it, ignores the new configuration and still
    // returns true. A null configuration means no IPv6 and no log path.
    if (!engine_)
        engine_ = std::make_unique<sip_engine>(config && config->ipv6 != 0, event_,
                                               config ? config->log_path : nullptr);
    return true;
}

void sip_api_impl::stop() {
    std::lock_guard api(lock_);
    // The event is set before the engine goes, to wake a caller waiting in get_event. That caller
    // then needs lock_, finds no engine and returns false.
    event_.set();
    engine_.reset();
}

uint32_t sip_api_impl::dial(uint32_t registration, const char* target, int32_t media_kind) {
    std::lock_guard api(lock_);
    uint32_t handle = 0;
    // Stays -1 when there is no engine, so the log line shows that case as an error too.
    int code = -1;
    if (engine_) {
        std::lock_guard engine(engine_->lock());
        code = engine_->dial(registration, target, media_kind, handle);
        if (code == 0) engine_->input().wake();
    }
    // The target is a phone number or an address: only its length goes to the log.
    debug_print("dial(%zu characters) error: %d\n", target ? std::strlen(target) : size_t(0), code);
    // 0 stands for failure, so the handle counts only when the engine returned code 0.
    return code == 0 ? handle : 0;
}

uint32_t sip_api_impl::register_account(const sip_account* account) {
    std::lock_guard api(lock_);
    if (!engine_ || !account) return 0;
    std::lock_guard engine(engine_->lock());
    uint32_t handle = 0;
    // As with dial, 0 means that no registration handle was obtained.
    return engine_->register_account(*account, handle) == 0 ? handle : 0;
}

bool sip_api_impl::refresh(uint32_t registration) {
    std::lock_guard api(lock_);
    if (!engine_) return false;
    std::lock_guard engine(engine_->lock());
    return engine_->refresh(registration);
}

bool sip_api_impl::take_event(sip_event& event) {
    std::lock_guard api(lock_);
    if (!engine_) return false;
    std::lock_guard engine(engine_->lock());
    return engine_->pop_event(event);
}

// Tries the queue at once, then waits at most one time and tries again. The wait is capped at
// longest_event_wait_ms, so false can come back before a longer timeout has passed and the caller
// should simply ask again.
bool sip_api_impl::get_event(sip_event* event, uint32_t timeout_ms) {
    if (!event) return false;
    {
        // This block ends before the wait so that both locks are free during it. Holding them
        // would block every other call, including the stop that is meant to end the wait.
        std::lock_guard api(lock_);
        if (!engine_) return false;
        std::lock_guard engine(engine_->lock());
        if (engine_->pop_event(*event)) return true;
    }
    if (timeout_ms == 0) return false;
    wait_event(event_, std::min(timeout_ms, longest_event_wait_ms));
    // The queue is checked whether the wait was signalled or timed out. The engine may be gone by
    // now, which take_event tests again.
    return take_event(*event);
}

bool sip_api_impl::answer(uint32_t call) {
    return session_call(call, [](sip_session& session) { return session.answer(); });
}

bool sip_api_impl::hangup(uint32_t handle) {
    return session_call(handle, [](sip_session& session) { return session.hangup(); });
}

// The output is written only when the session is found; on false it keeps its old content.
bool sip_api_impl::get_line(uint32_t handle, sip_line_info* line) {
    if (!line) return false;
    return with_session(handle, false, [&](sip_session& session) {
        session.line_info(*line);
        return true;
    });
}

bool sip_api_impl::get_line_respond(uint32_t handle, sip_status* status) {
    if (!status) return false;
    return with_session(handle, false, [&](sip_session& session) {
        session.status(*status);
        return true;
    });
}

bool sip_api_impl::get_session_value(uint32_t handle, int32_t* value) {
    if (!value) return false;
    return with_session(handle, false, [&](sip_session& session) {
        *value = session.end_reason();
        return true;
    });
}

if_rtp_session* sip_api_impl::get_stream_stats(uint32_t call) {
    return with_session(call, static_cast<if_rtp_session*>(nullptr),
                        [](sip_session& session) { return session.media(); });
}

// Each cast picks the interface before the pointer becomes void, because base classes can sit at
// different addresses inside the object. The caller must cast back to exactly that interface.
// Unknown ids give null.
void* sip_api_impl::query(uint32_t id) {
    if (id == sip_config_query_id) return static_cast<if_sip_config*>(this);
    if (id == sip_debug_query_id) return static_cast<if_sip_debug*>(this);
    return nullptr;
}

void sip_api_impl::set_debug_sink(void (*sink)(const char* line)) {
    // The qualified name reaches the free function; without it the method would call itself. No
    // engine is needed, so a sink can be set before start.
    sipua::set_debug_sink(sink);
}

bool sip_api_impl::change_media_mode(uint32_t call, uint8_t hold) {
    return session_call(call, [&](sip_session& session) { return session.change_media_mode(hold); });
}

bool sip_api_impl::transfer(uint32_t call, const char* target) {
    return session_call(call, [&](sip_session& session) { return session.transfer(target); });
}

const char* sip_api_impl::get_session_info(uint32_t handle) {
    std::lock_guard api(lock_);
    if (!engine_) return nullptr;
    std::lock_guard engine(engine_->lock());
    const sip_session* session = engine_->session(handle);
    if (!session) return nullptr;
    // The Call-ID is copied into a member, so the returned text does not depend on the session
    // staying alive. The next successful call overwrites it.
    session_info_.assign(session->call_id().c_str(), session->call_id().size());
    return session_info_.c_str();
}

bool sip_api_impl::get_session_flag(uint32_t handle) {
    return with_session(handle, false, [](sip_session& session) { return session.on_hold(); });
}

void sip_api_impl::set_string(const char* user_agent) {
    std::lock_guard api(lock_);
    // Without an engine the text is dropped, not kept for later, so this has to follow start. The
    // relay setting below behaves the same way.
    if (!engine_) return;
    std::lock_guard engine(engine_->lock());
    engine_->set_user_agent(user_agent);
}

void sip_api_impl::set_turn_server(const sip_relay_config* relay) {
    std::lock_guard api(lock_);
    if (!engine_ || !relay) return;
    std::lock_guard engine(engine_->lock());
    engine_->set_relay(*relay);
}

}  // namespace sipua
