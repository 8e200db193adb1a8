#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "sipua/sip_api.h"
#include "sipua/sip_engine.h"
#include "winport/event.h"

namespace sipua {

// The object behind get_sip: the API lock serialises every operation; per-handle operations also
// take the engine lock inside it. get_event waits outside both.
class sip_api_impl final : public if_sip_api, public if_sip_config, public if_sip_debug {
public:
    static constexpr const char* version_text = "3.0.0.4";
    static constexpr uint32_t longest_event_wait_ms = 1000;

    sip_api_impl() = default;
    ~sip_api_impl();
    sip_api_impl(const sip_api_impl&) = delete;
    sip_api_impl& operator=(const sip_api_impl&) = delete;

    bool start(const sip_start_config* config) override;
    void stop() override;
    const char* version() override { return version_text; }
    uint32_t dial(uint32_t registration, const char* target, int32_t media_kind) override;
    uint32_t register_account(const sip_account* account) override;
    bool refresh(uint32_t registration) override;
    bool get_event(sip_event* event, uint32_t timeout_ms) override;
    bool answer(uint32_t call) override;
    bool hangup(uint32_t handle) override;
    bool get_line(uint32_t handle, sip_line_info* line) override;
    bool get_line_respond(uint32_t handle, sip_status* status) override;
    bool get_session_value(uint32_t handle, int32_t* value) override;
    if_rtp_session* get_stream_stats(uint32_t call) override;
    void* query(uint32_t id) override;
    bool change_media_mode(uint32_t call, uint8_t hold) override;
    bool transfer(uint32_t call, const char* target) override;
    const char* get_session_info(uint32_t handle) override;
    bool get_session_flag(uint32_t handle) override;

    void set_string(const char* user_agent) override;
    void set_turn_server(const sip_relay_config* relay) override;

    // if_sip_debug
    void set_debug_sink(void (*sink)(const char* line)) override;

    // The running engine (null while stopped), for whoever holds the API lock.
    sip_engine* engine() { return engine_.get(); }
    std::mutex& lock() { return lock_; }

private:
    // Runs `operation` on the live session of `handle` under both locks; `failure` otherwise.
    template <typename Result, typename Operation>
    Result with_session(uint32_t handle, Result failure, Operation operation);
    // The same for operations that report 0 for success.
    template <typename Operation>
    bool session_call(uint32_t handle, Operation operation);
    bool take_event(sip_event& event);

    std::mutex lock_;
    winport::Event event_{winport::Event::Reset::automatic};
    std::unique_ptr<sip_engine> engine_;
    // The last Call-ID handed out: the caller reads it after the locks are gone, when the
    // session may already be deleted.
    std::string session_info_;
};

}  // namespace sipua
