#include "sipua/sip_engine.h"

#include <cstring>

#include "sipua/debug_print.h"
#include "sipua/ice_paths.h"
#include "sipua/sip_callin_session.h"
#include "sipua/sip_callout_session.h"
#include "sipua/sip_register_session.h"

namespace sipua {
namespace {

constexpr uint32_t first_wait_ms = 10;
// Route policy 3 for both media until the caller sets the relay; no server is built in.
constexpr uint16_t default_route_policy = 3;

bool empty_text(const char* text) {
    return !text || !*text;
}

}  // namespace

size_t process_input(packet_queue& input, sip_packet_handler* handler, std::mutex& engine_lock,
                     sip_session_table& sessions, uint64_t now) {
    size_t taken = 0;
    while (taken < max_packets_per_pass) {
        net_packet* packet = input.pop();
        if (!packet) break;
        ++taken;
        if (handler) handler->handle(*packet);
        packet->release();
    }
    std::lock_guard guard(engine_lock);
    sessions.tick(now);
    return taken;
}

uint32_t pass_wait(uint32_t since_previous_pass, uint32_t& average) {
    average = (since_previous_pass + average) / 2;
    if (average <= 10) return 10;
    if (average < 20) return 20 - average;
    return 1;
}

sip_engine::sip_engine(bool ipv6, winport::Event& api_event, const char* log_path,
                       const std::string& play_folder)
    : sockets_(ipv6, input_),
      events_(api_event),
      transport_(sockets_, events_),
      stray_(transport_.user_agent()) {
    transport_.log().open(log_path);
    play_.load(play_folder);
    transport_.set_relay(nullptr, 0, nullptr, nullptr, default_route_policy, default_route_policy);
    running_.store(true, std::memory_order_release);
    if (!worker_.start([this] { worker_loop(); })) running_.store(false, std::memory_order_release);
}

sip_engine::~sip_engine() {
    if (running_.exchange(false)) {
        input_.wake();
        worker_.stop();
    }
    std::unique_lock guard(lock_);
    sessions_.for_each([](sip_session& session) { session.hangup(); });
    // The sessions' last requests (unregistrations, BYE, CANCEL) go out with one more pass.
    transport_.clock().update();
    if (sessions_.live_count() > 0) {
        transport_.clock().update();
        guard.unlock();
        process_input(input_, this, lock_, sessions_, transport_.clock().now());
        guard.lock();
    }
    sessions_.destroy_all();
    // The socket's thread pushes into the input queue: it ends before the queue is emptied.
    sockets_.reset();
    input_.clear();
    play_.unload();
    transport_.log().close();
}

void sip_engine::worker_loop() {
    sip_clock& clock = transport_.clock();
    uint32_t average = first_wait_ms;
    uint32_t wait = first_wait_ms;
    bool first = true;
    uint64_t previous_start = 0;
    uint64_t last_flush = clock.now();
    while (running_.load(std::memory_order_acquire)) {
        clock.update();
        const uint64_t now = clock.now();
        if (!first) wait = pass_wait(uint32_t(now - previous_start), average);
        first = false;
        previous_start = now;

        process_input(input_, this, lock_, sessions_, now);
        {
            std::lock_guard guard(lock_);
            sip_socket_base* socket = sockets_.current();
            if (socket && socket->take_reconnected())
                sessions_.for_each([](sip_session& session) { session.on_reconnect(); });
        }
        if (now - last_flush > log_flush_ms) {
            transport_.log().flush_and_trim();
            last_flush = now;
        }
        passes_.fetch_add(1, std::memory_order_release);
        input_.wait(wait);
    }
}

void sip_engine::handle(const net_packet& packet) {
    const char* text = reinterpret_cast<const char*>(packet.data);
    const size_t length = size_t(packet.length);
    transport_.log().log_message(false, text, length);
    bool valid = false;
    sip_message* message = sip_message::parse(packet.source, text, length, valid);
    if (!message) return;
    if (valid) {
        std::lock_guard guard(lock_);
        dispatch_message(*message);
    }
    message->release();
}

void sip_engine::dispatch_message(sip_message& message) {
    if (sip_session* session = sessions_.find_call(message.call_id())) {
        session->on_message(message);
        return;
    }
    if (message.kind() == SIP_KIND_REQUEST && message.method() == SIP_INVITE && !message.call_id().empty()) {
        if (from_registration_server(message.peer_address())) {
            if (take_call(message)) return;
        } else {
            char text[80];
            path_text(message.peer_address(), text, sizeof text);
            debug_print("sip_engine: an INVITE from %s, which is no server of a registration, is refused\n",
                        text);
        }
    }
    stray_.handle(message, transport_);
}

bool sip_engine::from_registration_server(const sock_address& source) {
    bool found = false;
    sessions_.for_each([&](sip_session& session) {
        const auto* line = dynamic_cast<const sip_register_session*>(&session);
        if (line && !line->is_closing() && addresses_equal(line->peer(), source)) found = true;
    });
    return found;
}

bool sip_engine::take_call(sip_message& invite) {
    sip_callin_session* created = nullptr;
    sip_session* session = sessions_.alloc([&](uint32_t slot_handle) {
        auto made = std::make_unique<sip_callin_session>(slot_handle, transport_);
        created = made.get();
        return made;
    });
    if (!session) return false;
    if (!created->init(invite) || !sessions_.add_call_id(*created)) {
        sessions_.release(session);
        return false;
    }
    return true;
}

sip_session* sip_engine::find_registration(const char* user) {
    sip_session* found = nullptr;
    sessions_.for_each([&](sip_session& session) {
        auto* registration = dynamic_cast<sip_register_session*>(&session);
        if (!found && registration && !registration->is_closing() && registration->user().compare(user) == 0)
            found = registration;
    });
    return found;
}

int sip_engine::register_account(const sip_account& account, uint32_t& handle) {
    handle = 0;
    if (empty_text(account.user) || empty_text(account.host) || account.port == 0) return -1;
    if (sip_session* existing = find_registration(account.user)) {
        handle = existing->handle();
        return 0;
    }
    sip_register_session* created = nullptr;
    sip_session* session = sessions_.alloc([&](uint32_t slot_handle) {
        auto made = std::make_unique<sip_register_session>(slot_handle, transport_);
        created = made.get();
        return made;
    });
    if (!session) return -2;
    if (!created->init(account) || !sessions_.add_call_id(*created)) {
        sessions_.release(session);
        return -3;
    }
    handle = session->handle();
    return 0;
}

int sip_engine::dial(uint32_t registration, const char* target, int32_t media_kind, uint32_t& handle) {
    handle = 0;
    if (registration == 0 || empty_text(target)) return -1;
    const auto* line = dynamic_cast<const sip_register_session*>(sessions_.find(registration));
    if (!line || line->is_closing()) return -2;
    sip_callout_session* created = nullptr;
    sip_session* session = sessions_.alloc([&](uint32_t slot_handle) {
        auto made = std::make_unique<sip_callout_session>(slot_handle, transport_);
        created = made.get();
        return made;
    });
    if (!session) return -3;
    if (!created->init(*line, target, media_kind) || !sessions_.add_call_id(*created)) {
        sessions_.release(session);
        return -4;
    }
    handle = session->handle();
    return 0;
}

bool sip_engine::refresh(uint32_t handle) {
    sip_session* session = sessions_.find(handle);
    if (!session || session->line_kind() != 1 || session->is_closing()) return false;
    session->refresh_now(transport_.clock().now());
    if (sip_socket_base* socket = sockets_.current()) socket->probe();
    return true;
}

void sip_engine::set_relay(const sip_relay_config& relay) {
    transport_.set_relay(relay.host, relay.port, relay.user, relay.password, relay.audio_policy,
                         relay.video_policy);
}

}  // namespace sipua
