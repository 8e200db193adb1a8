// The API object over a running engine, with the test's session kind in the engine's table.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "debug_lines.h"
#include "peers/sipframe_peer.h"
#include "readings_clock.h"
#include "sipua/sip_api_impl.h"
#include "sipua/sip_clock.h"
#include "sipua/sip_socket.h"
#include "sipua/sockets.h"
#include "test_session.h"
#include "wait_for.h"

namespace {

using namespace std::chrono_literals;

// Runs `call` on a thread of its own while `clock` stands still; true when it returned by itself.
// A call that waited on the clock would wait for ever: past the test's patience the clock is moved
// on by `beyond`, more than any wait of the call, so that the thread ends either way.
template <typename Call>
bool returns_while_the_clock_stands(winport::ManualClock& clock, std::chrono::milliseconds beyond, Call call) {
    std::atomic<bool> ended{false};
    std::thread caller([&] {
        call();
        ended = true;
    });
    const bool by_itself = wait_for([&] { return ended.load(); }, 20s);
    if (!by_itself) clock.advance(beyond);
    caller.join();
    return by_itself;
}

class SipApi : public ::testing::Test {
protected:
    void SetUp() override {
        const sipua::sip_start_config config{0, nullptr};
        ASSERT_TRUE(api.start(&config));
    }

    // A test session entered in the running engine's table under its Call-ID.
    uint32_t add(const std::string& call_id, int kind,
                 std::shared_ptr<SessionRecord> record = std::make_shared<SessionRecord>()) {
        std::lock_guard api_lock(api.lock());
        std::lock_guard engine_lock(api.engine()->lock());
        TestSession* session = add_session(api.engine()->sessions(), call_id, kind, std::move(record));
        api.engine()->sessions().add_call_id(*session);
        return session->handle();
    }
    void post(int32_t kind, uint32_t handle) {
        std::lock_guard api_lock(api.lock());
        std::lock_guard engine_lock(api.engine()->lock());
        api.engine()->transport().events().post(kind, handle);
    }
    void remove(uint32_t handle) {
        std::lock_guard api_lock(api.lock());
        std::lock_guard engine_lock(api.engine()->lock());
        api.engine()->sessions().release(api.engine()->sessions().find(handle));
    }

    sipua::sip_api_impl api;
};

TEST(SipStoppedApi, EveryOperationButVersionQueryAndStartFailsAtOnce) {
    sipua::sip_api_impl api;
    sipua::sip_event event{};
    {
        winport::ManualClock clock;
        winport::ScopedClock clock_scope{clock};
        bool taken = true;
        EXPECT_TRUE(returns_while_the_clock_stands(clock, 5s, [&] { taken = api.get_event(&event, 5000); }))
            << "a stopped API waits for no event";
        EXPECT_FALSE(taken);
    }
    const sipua::sip_account account{"alice", "secret", 0, 0, "localhost", 5060, 0};
    EXPECT_EQ(api.register_account(&account), 0u);
    EXPECT_EQ(api.dial(65, "100", 1), 0u);
    EXPECT_FALSE(api.hangup(65));
    EXPECT_EQ(api.get_session_info(65), nullptr);
    EXPECT_EQ(api.get_stream_stats(65), nullptr);
    sipua::sip_line_info line{};
    EXPECT_FALSE(api.get_line(65, &line));
    api.set_string("ignored");  // nothing to change, nothing happens
    EXPECT_NE(api.query(sipua::sip_config_query_id), nullptr);
    const sipua::sip_start_config config{0, nullptr};
    EXPECT_TRUE(api.start(&config));
    EXPECT_TRUE(api.start(&config));
}

TEST_F(SipApi, GetEventWithoutTimeoutReturnsAtOnceAndALongTimeoutWaitsOneSecondOfTheClock) {
    sipua::sip_event event{};
    EXPECT_FALSE(api.get_event(nullptr, 100));
    // The clock stands still: a wait on it ends only when the test moves it.
    ReadingsClock clock;
    winport::ScopedClock clock_scope{clock};
    bool taken = true;
    EXPECT_TRUE(returns_while_the_clock_stands(clock, 1s, [&] { taken = api.get_event(&event, 0); }))
        << "no time-out, no wait";
    EXPECT_FALSE(taken);

    clock.recount();  // the next thread may have the ended one's id
    std::atomic<bool> ended{false};
    std::thread waiter([&] {
        taken = api.get_event(&event, 5000);
        ended = true;
    });
    // Its first reading starts the wait, the second is a pass inside it.
    EXPECT_TRUE(wait_for([&] { return clock.readings_of(waiter.get_id()) >= 2; }, 20s)) << "the waiter never waited";
    clock.advance(999ms);
    clock.recount();
    // Two readings since the move: it has seen the 999 ms and waits on.
    EXPECT_TRUE(wait_for([&] { return clock.readings_of(waiter.get_id()) >= 2 || ended; }, 20s));
    EXPECT_FALSE(ended) << "the wait ended before one second of the clock";
    clock.advance(1ms);
    const bool after_a_second = wait_for([&] { return ended.load(); }, 20s);
    if (!after_a_second) clock.advance(5s);  // past the asked time-out, which ends the wait anyway
    waiter.join();
    EXPECT_TRUE(after_a_second) << "a long time-out waits one second of the clock";
    EXPECT_FALSE(taken);
}

TEST_F(SipApi, AnEventPostedDuringTheWaitEndsIt) {
    const uint32_t handle = add("call-a", 2);
    // The clock stands still: only the event can end the wait before its bound.
    ReadingsClock clock;
    winport::ScopedClock clock_scope{clock};
    sipua::sip_event event{};
    std::atomic<bool> ended{false};
    bool taken = false;
    std::thread waiter([&] {
        taken = api.get_event(&event, 900);
        ended = true;
    });
    // Its first reading starts the wait, the second is a pass inside it.
    EXPECT_TRUE(wait_for([&] { return clock.readings_of(waiter.get_id()) >= 2; }, 20s)) << "the waiter never waited";
    post(sipua::SIP_EVENT_RINGING, handle);
    const bool woken = wait_for([&] { return ended.load(); }, 20s);
    if (!woken) clock.advance(1s);  // past the bound, which ends a wait the event did not
    waiter.join();
    EXPECT_TRUE(woken) << "the posted event ended the wait";
    EXPECT_TRUE(taken);
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_RINGING);
    EXPECT_EQ(uint32_t(event.handle), handle);
}

TEST_F(SipApi, EventsOfRemovedSessionsAreSkipped) {
    const uint32_t first = add("call-1", 2);
    const uint32_t gone = add("call-2", 3);
    post(sipua::SIP_EVENT_INCOMING, gone);
    post(sipua::SIP_EVENT_CONNECTED, first);
    post(sipua::SIP_EVENT_CLOSED, gone);
    remove(gone);
    sipua::sip_event event{};
    ASSERT_TRUE(api.get_event(&event, 0));
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_CONNECTED);
    EXPECT_EQ(uint32_t(event.handle), first);
    EXPECT_FALSE(api.get_event(&event, 0));
}

TEST_F(SipApi, PerHandleOperationsReachTheLiveSessionOnly) {
    const uint32_t registration = add("reg-1", 1);
    const uint32_t call = add("call-1", 3);
    EXPECT_TRUE(api.answer(call));
    EXPECT_FALSE(api.answer(registration));
    EXPECT_TRUE(api.change_media_mode(call, 1));
    EXPECT_TRUE(api.get_session_flag(call));
    EXPECT_TRUE(api.transfer(call, "200"));
    sipua::sip_line_info line{};
    ASSERT_TRUE(api.get_line(registration, &line));
    EXPECT_EQ(uint32_t(line.handle), registration);
    EXPECT_STREQ(line.from_user, "alice");
    sipua::sip_status status{};
    ASSERT_TRUE(api.get_line_respond(call, &status));
    EXPECT_EQ(status.code, 200);
    int32_t reason = -1;
    ASSERT_TRUE(api.get_session_value(call, &reason));
    EXPECT_EQ(reason, 3);
    EXPECT_EQ(api.get_stream_stats(call), nullptr);
    EXPECT_FALSE(api.get_line(registration, nullptr));

    remove(call);
    const uint32_t stale[] = {call, 0, call + 64};
    for (uint32_t handle : stale) {
        EXPECT_FALSE(api.answer(handle)) << handle;
        EXPECT_FALSE(api.hangup(handle)) << handle;
        EXPECT_FALSE(api.get_session_flag(handle)) << handle;
        EXPECT_EQ(api.get_session_info(handle), nullptr) << handle;
    }
}

TEST_F(SipApi, TheCallIdHandedOutOutlivesItsSession) {
    const uint32_t call = add("a84b4c76e66710@pc33", 2);
    const char* call_id = api.get_session_info(call);
    ASSERT_NE(call_id, nullptr);
    remove(call);
    add("zzzzzzzzzzzzzzzzzzz", 2);  // a text of the same length takes the freed memory again
    EXPECT_STREQ(call_id, "a84b4c76e66710@pc33");
}

TEST_F(SipApi, RefreshRenewsALiveRegistrationOnly) {
    auto record = std::make_shared<SessionRecord>();
    const uint32_t registration = add("reg", 1, record);
    const uint32_t call = add("call", 2);
    EXPECT_TRUE(api.refresh(registration));
    EXPECT_EQ(record->refreshes, 1);
    EXPECT_FALSE(api.refresh(call));
    {
        std::lock_guard api_lock(api.lock());
        std::lock_guard engine_lock(api.engine()->lock());
        static_cast<TestSession*>(api.engine()->session(registration))->closing = true;
    }
    EXPECT_FALSE(api.refresh(registration));
    EXPECT_EQ(record->refreshes, 1);
}

TEST_F(SipApi, DialAndRegisterRefuseBadArgumentsAndLogNoTarget) {
    DebugLines debug;
    EXPECT_EQ(api.dial(65, "", 1), 0u);
    EXPECT_TRUE(DebugLines::contains("error: -1"));
    DebugLines::clear();
    const uint32_t call = add("call", 2);
    EXPECT_EQ(api.dial(call, "13800001111", 1), 0u);  // not a registration
    EXPECT_TRUE(DebugLines::contains("dial(11 characters) error: -2"));
    for (const auto& line : DebugLines::lines()) EXPECT_EQ(line.find("13800001111"), std::string::npos);

    const sipua::sip_account cases[] = {
        {"", "pw", 0, 0, "localhost", 5060, 0},
        {"alice", "pw", 0, 0, nullptr, 5060, 0},
        {"alice", "pw", 0, 0, "localhost", 0, 0},
    };
    for (const auto& account : cases) EXPECT_EQ(api.register_account(&account), 0u);
    EXPECT_EQ(api.register_account(nullptr), 0u);
}

TEST_F(SipApi, TheRelaySettingAndTheUserAgentReachTheTransport) {
    auto* config = static_cast<sipua::if_sip_config*>(api.query(sipua::sip_config_query_id));
    sipua::sip_relay_config relay{"localhost", 3478, "relay-user", "relay-password", 2, 4};
    config->set_turn_server(&relay);
    config->set_string(nullptr);
    std::lock_guard api_lock(api.lock());
    std::lock_guard engine_lock(api.engine()->lock());
    sipua::sip_transport& transport = api.engine()->transport();
    EXPECT_EQ(transport.relay().server.family(), AF_INET);
    EXPECT_EQ(transport.relay().server.port(), 3478);
    EXPECT_EQ(transport.relay().video_policy, 2);
    EXPECT_EQ(transport.relay().audio_policy, 4);
    EXPECT_TRUE(transport.user_agent().empty());
    transport.set_relay("name.that.does.not.exist.invalid", 3478, nullptr, nullptr, 3, 3);
    EXPECT_EQ(transport.relay().server.family(), 0);
    EXPECT_TRUE(transport.relay().user.empty());
}

TEST(SipEngine, StartsWithNoRelayAndTheDefaultUserAgent) {
    winport::Event api_event(winport::Event::Reset::automatic);
    sipua::sip_engine engine(false, api_event);
    EXPECT_TRUE(engine.running());
    EXPECT_EQ(engine.transport().relay().server.family(), 0);
    EXPECT_EQ(engine.transport().relay().audio_policy, 3);
    EXPECT_EQ(engine.transport().relay().video_policy, 3);
    EXPECT_EQ(engine.transport().user_agent().compare("doridur"), 0);
    EXPECT_EQ(engine.sockets().current(), nullptr);
}

TEST_F(SipApi, StopWakesTheReceiverAndEndsWithoutWaitingForTheBound) {
    // The clock stands still, so no bounded join gives up by itself, and the receiver's wait
    // lasts an hour: only the wake of the stop can end it.
    winport::ManualClock clock;
    winport::ScopedClock clock_scope{clock};
    const sipua::udp_receiver* receiver = nullptr;
    uint16_t port = 0;
    {
        std::lock_guard api_lock(api.lock());
        std::lock_guard engine_lock(api.engine()->lock());
        api.engine()->sockets().set_receive_wait(3600 * 1000);
        const auto nowhere = sipua::sock_address::loopback(false, 9);
        EXPECT_EQ(api.engine()->transport().send_to("OPTIONS", 7, nowhere), 7);  // makes the UDP socket
        auto& socket = static_cast<sipua::sip_udp_socket&>(*api.engine()->sockets().current());
        receiver = &socket.receiver();
        port = socket.port();
    }
    ASSERT_TRUE(wait_for([&] { return receiver->waits() >= 1; }, 20s)) << "the receiver never waited";
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        api.stop();
        stopped = true;
    });
    const bool woken = wait_for([&] { return stopped.load(); }, 20s);
    if (!woken) {  // what the stop should have done, so that the receiver's thread ends
        sipua::udp_socket poker(false);
        poker.send_to("x", 1, sipua::sock_address::loopback(false, port), 0);
    }
    stopper.join();
    EXPECT_TRUE(woken) << "the stop woke the waiting receiver";
    EXPECT_EQ(api.engine(), nullptr);
}

TEST_F(SipApi, StopHangsUpLiveSessionsAndRunsTheirTimersOnce) {
    auto record = std::make_shared<SessionRecord>();
    add("reg", 1, record);
    {
        std::lock_guard api_lock(api.lock());
        std::lock_guard engine_lock(api.engine()->lock());
        api.engine()->sessions().for_each([](sipua::sip_session& session) { session.set_next_timer(~0ull); });
    }
    api.stop();
    EXPECT_EQ(record->hangups, 1);
    EXPECT_EQ(record->timers, 1);
    EXPECT_TRUE(record->destroyed);
}

TEST_F(SipApi, ANewTcpConnectionIsAnnouncedToEverySession) {
    peers::sipframe_peer peer;
    auto first = std::make_shared<SessionRecord>();
    auto second = std::make_shared<SessionRecord>();
    add("reg-1", 1, first);
    add("call-1", 2, second);
    {
        std::lock_guard api_lock(api.lock());
        std::lock_guard engine_lock(api.engine()->lock());
        api.engine()->sockets().select(true);
        sipua::sock_address to;
        const sockaddr_storage address = peer.address();
        std::memcpy(static_cast<void*>(&to), &address, sizeof to);
        EXPECT_EQ(api.engine()->transport().send_to("REGISTER", 8, to), 8);
    }
    EXPECT_TRUE(wait_for([&] { return first->reconnects == 1 && second->reconnects == 1; }));
    EXPECT_TRUE(peer.wait_until([&] { return peer.connections() == 1; }));
}

}  // namespace
