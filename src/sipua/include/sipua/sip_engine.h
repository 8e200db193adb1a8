#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "sipua/net_packet.h"
#include "sipua/play_loader.h"
#include "sipua/session_table.h"
#include "sipua/sip_api.h"
#include "sipua/sip_events.h"
#include "sipua/sip_message.h"
#include "sipua/sip_socket.h"
#include "sipua/sip_stray_handler.h"
#include "sipua/sip_transport.h"
#include "sipua/worker_thread.h"
#include "winport/event.h"

namespace sipua {

// Takes the received packets (the engine: it parses each and hands it to its session). Called on
// the worker thread without the engine lock.
class sip_packet_handler {
public:
    virtual void handle(const net_packet& packet) = 0;

protected:
    ~sip_packet_handler() = default;
};

// One pass of the worker over its input: up to `max_packets` packets to the handler (dropped
// without one), then the session timers under the engine lock. Returns the packets taken.
constexpr size_t max_packets_per_pass = 2000;
size_t process_input(packet_queue& input, sip_packet_handler* handler, std::mutex& engine_lock,
                     sip_session_table& sessions, uint64_t now);

// How long the worker sleeps after a pass: `average` (10 at the start) follows the pass period;
// short passes give a period near 20 ms, long ones a 1-ms wait.
uint32_t pass_wait(uint32_t since_previous_pass, uint32_t& average);

// The running user agent: its socket, sessions, input and events, and the worker thread that does
// all protocol work. Created by if_sip_api::start, destroyed by stop. Lock order: the API lock,
// then the engine lock, then the TCP line's or the input queue's lock.
class sip_engine final : private sip_packet_handler {
public:
    static constexpr uint64_t log_flush_ms = 5000;

    // `log_path`: the packet log (null, empty or starting with a blank: none). `play_folder`: where
    // libplay.so is looked for (empty: the program's folder).
    sip_engine(bool ipv6, winport::Event& api_event, const char* log_path = nullptr,
               const std::string& play_folder = std::string());
    ~sip_engine();
    sip_engine(const sip_engine&) = delete;
    sip_engine& operator=(const sip_engine&) = delete;

    std::mutex& lock() { return lock_; }
    // False when the worker could not start: calls are taken, nothing is processed.
    bool running() const { return running_.load(std::memory_order_acquire); }
    // The worker's completed passes (input and timers). Whoever must know that the worker acted on
    // what it was given, or on a time, waits for the count to grow.
    uint64_t passes() const { return passes_.load(std::memory_order_acquire); }

    // The operations below run under the engine lock; results are 0 or negative codes.
    int register_account(const sip_account& account, uint32_t& handle);
    int dial(uint32_t registration, const char* target, int32_t media_kind, uint32_t& handle);
    bool refresh(uint32_t handle);
    bool pop_event(sip_event& event) { return events_.pop(event, sessions_); }
    sip_session* session(uint32_t handle) const { return sessions_.find(handle); }
    void set_user_agent(const char* text) { transport_.set_user_agent(text); }
    void set_relay(const sip_relay_config& relay);

    sip_session_table& sessions() { return sessions_; }
    sip_transport& transport() { return transport_; }
    sip_socket_holder& sockets() { return sockets_; }
    packet_queue& input() { return input_; }

private:
    void worker_loop();
    // Logs, parses and dispatches one received packet.
    void handle(const net_packet& packet) override;
    // Under the engine lock: to the session of its Call-ID, else to the stray handler.
    void dispatch_message(sip_message& message);
    // Calls are taken only from where this agent is registered: anyone else who reaches the SIP
    // port could otherwise ring (and, with auto-answer, open the microphone) under any number.
    bool from_registration_server(const sock_address& source);
    // A new incoming call for the INVITE; false when none could be made.
    bool take_call(sip_message& invite);
    // A live, not closing registration of this user; null when there is none.
    sip_session* find_registration(const char* user);

    std::mutex lock_;
    packet_queue input_;
    sip_socket_holder sockets_;
    sip_event_sink events_;
    sip_transport transport_;
    sip_session_table sessions_;
    sip_stray_handler stray_;
    play_loader play_;
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> passes_{0};
    worker_thread worker_;
};

}  // namespace sipua
