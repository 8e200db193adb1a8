#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "callpad_events.h"
#include "retry_timer.h"

namespace qel::kx {
class statebank_wrapper;
}
namespace sipua {
class if_sip_api;
class play_factory;
}

namespace qel::callpad {

// What the session manager is given by the plug-in object.
struct session_environment {
    kx::statebank_wrapper* globals = nullptr;
    sipua::if_sip_api* sip = nullptr;          // from get_sip; null: no SIP work at all
    sipua::play_factory* play = nullptr;       // from get_play_factory; null: no media
    std::wstring program_folder;                // get_path 0, "/" separated
    std::wstring data_folder;                   // get_path 2: "qel_voip.ini", "log.ini"
    std::wstring data_root;                     // get_path 14: the SIP packet log's "log" folder
    std::function<void(int32_t event, intptr_t wparam, intptr_t lparam)> post;  // the plug-in's event centre
    std::function<void(bool)> set_unregistered;  // the plug-in object's flag
};

// callpad's single owner of the SIP user agent and the play factory: starting the agent with its
// packet log, the server and relay settings, the registration of the signed-in user with its
// 30-s retry, unregistering and the stop.
class session_manager {
public:
    static constexpr std::chrono::milliseconds retry_delay{30000};

    explicit session_manager(session_environment environment);
    ~session_manager();
    session_manager(const session_manager&) = delete;
    session_manager& operator=(const session_manager&) = delete;

    bool sip_start();
    // 0 registered, 1 refused at once by the agent, -1 no agent or already registered.
    int register_user();
    bool un_register();
    // A registration result: `handle`, the line's user (for the log), online or not, the
    // response code.
    void on_register_event(uint32_t handle, const char* user, bool online, int32_t code);
    // The retry timer's callback (on its thread).
    void register_again();
    bool init_play_svc();
    void sip_quit();

    sipua::if_sip_api* sip() const { return env_.sip; }
    sipua::play_factory* play() const { return env_.play; }
    uint32_t reg_line() const { return reg_line_.load(); }
    uint32_t retry_pending() const { return retry_.pending(); }

private:
    int32_t user_id() const;
    // A web-service key as the service-address lookup reads it ("" when absent).
    std::wstring service_setting(const wchar_t* key) const;
    std::wstring local_setting(const wchar_t* key) const;
    int32_t local_int(const wchar_t* key) const;
    void apply_relay();
    std::string log_path() const;

    session_environment env_;
    std::atomic<uint32_t> reg_line_{0};  // also read by the retry timer's thread
    uint32_t last_reg_line_ = 0;
    int32_t sip_tcp_ = 1;
    retry_timer retry_;
};

// The agent's debug lines into the plug-in's log (debug level).
void log_sip_debug_line(const char* line);

}  // namespace qel::callpad
