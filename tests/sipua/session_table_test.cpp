// The session table, the Call-ID map, the event queue and a worker pass, with the test's session kind.

#include "sipua/session_table.h"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

#include "sipua/sip_engine.h"
#include "sipua/sip_events.h"
#include "test_session.h"

namespace {

using namespace std::chrono_literals;

TEST(SipSessionTable, HandlesCarrySlotAndGenerationAndAReusedSlotMakesTheOldHandleStale) {
    sipua::sip_session_table table;
    std::vector<uint32_t> handles;
    for (int i = 0; i < 3; ++i) handles.push_back(add_session(table, "id-" + std::to_string(i))->handle());
    // A handle is generation * 64 + slot: 1 * 64 + 1 = 65, 2 * 64 + 2 = 130, 3 * 64 + 3 = 195.
    EXPECT_EQ(handles, (std::vector<uint32_t>{65, 130, 195}));

    table.release(table.find(130));
    EXPECT_EQ(table.find(130), nullptr);
    const uint32_t reused = add_session(table, "id-new")->handle();
    EXPECT_EQ(reused % 64, 2u);
    // The freed slot 2 is taken again, but the generation is 4, for the table's fourth session,
    // and not a count of the slot's own uses: 4 * 64 + 2 = 258.
    EXPECT_EQ(reused, 2u + 4u * 64u);
    // 130 and 258 both name slot 2, so a lookup by slot alone would hand the new session to a
    // holder of the old handle.
    EXPECT_EQ(table.find(130), nullptr);
    EXPECT_NE(table.find(reused), nullptr);
    EXPECT_EQ(table.find(0), nullptr);
}

TEST(SipSessionTable, SixtyThreeSessionsFillItAndReleasingOneMakesRoom) {
    sipua::sip_session_table table;
    std::vector<sipua::sip_session*> sessions;
    // The slot is the handle modulo 64 and slot 0 is not given out, which leaves room for 63.
    for (int i = 0; i < 63; ++i) {
        sipua::sip_session* session = add_session(table, "call-" + std::to_string(i));
        ASSERT_NE(session, nullptr) << i;
        EXPECT_NE(session->handle() % 64, 0u);
        sessions.push_back(session);
    }
    EXPECT_EQ(add_session(table, "one-too-many"), nullptr);
    EXPECT_EQ(table.live_count(), 63u);
    table.release(sessions[10]);
    EXPECT_NE(add_session(table, "after-release"), nullptr);
}

TEST(SipCallIdMap, RefusesADuplicateAndItsSixtySeventhEntry) {
    sipua::sip_session_table owner;
    TestSession* session = add_session(owner, "x");
    sipua::sip_call_id_map map;
    for (int i = 0; i < sipua::sip_call_id_map::node_count; ++i)
        ASSERT_TRUE(map.insert(sipua::counted_string(("call-" + std::to_string(i)).c_str()), session, false))
            << i;
    // This id is new, so only the lack of a free node can refuse it.
    EXPECT_FALSE(map.insert(sipua::counted_string("call-66"), session, false));
    EXPECT_FALSE(map.insert(sipua::counted_string("call-3"), session, false));
    // With true as the last argument an id already present is overwritten, even in a full map. The
    // null session then makes find() answer as for an unknown id.
    EXPECT_TRUE(map.insert(sipua::counted_string("call-3"), nullptr, true));
    EXPECT_EQ(map.find(sipua::counted_string("call-3")), nullptr);

    map.remove(sipua::counted_string("call-5"), nullptr);  // another session: stays
    EXPECT_EQ(map.find(sipua::counted_string("call-5")), session);
    // The session given matches the entry this time, so the id goes and leaves room for call-66
    // below.
    map.remove(sipua::counted_string("call-5"), session);
    EXPECT_EQ(map.find(sipua::counted_string("call-5")), nullptr);
    EXPECT_TRUE(map.insert(sipua::counted_string("call-66"), session, false));
}

TEST(SipSessionTable, EntersCallIdsOnceAndForgetsThemWithTheSession) {
    sipua::sip_session_table table;
    TestSession* first = add_session(table, "dup");
    TestSession* second = add_session(table, "dup");
    EXPECT_TRUE(table.add_call_id(*first));
    EXPECT_FALSE(table.add_call_id(*second));
    EXPECT_EQ(table.find_call(sipua::counted_string("dup")), first);
    // Releasing the session must also drop its id, or find_call() would return a removed session
    // and the second one could not enter the same id.
    table.release(first);
    EXPECT_EQ(table.find_call(sipua::counted_string("dup")), nullptr);
    EXPECT_TRUE(table.add_call_id(*second));
}

TEST(SipSessionTable, ATimerThatSetsNoTimeRunsEvery1999MsAndFinishedSessionsGo) {
    sipua::sip_session_table table;
    auto record = std::make_shared<SessionRecord>();
    TestSession* session = add_session(table, "t", 2, record);
    const uint32_t handle = session->handle();
    // A new session's timer is due at the first tick. This one sets no next time, so it is due
    // again at 0 + 1999, and 1998 is one short.
    table.tick(0);
    EXPECT_EQ(record->timers, 1);
    table.tick(1998);
    EXPECT_EQ(record->timers, 1);
    table.tick(1999);
    EXPECT_EQ(record->timers, 2);
    session->finished = true;
    // The timer is not due again before 3998, so it is the finished flag that removes the session
    // here.
    table.tick(2000);
    EXPECT_EQ(table.find(handle), nullptr);
    EXPECT_TRUE(record->destroyed);
}

TEST(SipEventSink, EventsOfRemovedSessionsAreSkippedAndAnEmptyPollArmsOneSignal) {
    winport::Event api_event(winport::Event::Reset::automatic);
    sipua::sip_event_sink sink(api_event);
    sipua::sip_session_table table;
    const uint32_t a = add_session(table, "a")->handle();
    const uint32_t b = add_session(table, "b")->handle();
    const uint32_t c = add_session(table, "c")->handle();
    sink.post(sipua::SIP_EVENT_REGISTERED, a);
    sink.post(sipua::SIP_EVENT_INCOMING, b);
    sink.post(sipua::SIP_EVENT_CLOSED, c);
    // The event of b is already queued, so pop() has to check its handle against the table and go
    // on to that of c.
    table.release(table.find(b));
    EXPECT_FALSE(api_event.wait_for(0ms));  // nobody was waiting

    sipua::sip_event event{};
    ASSERT_TRUE(sink.pop(event, table));
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTERED);
    EXPECT_EQ(uint32_t(event.handle), a);
    ASSERT_TRUE(sink.pop(event, table));
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_CLOSED);
    // This empty pop arms the signal for the next post. Nothing was armed at the posts above, so
    // they left the event unset.
    EXPECT_FALSE(sink.pop(event, table));

    sink.post(sipua::SIP_EVENT_RINGING, a);
    sink.post(sipua::SIP_EVENT_CONNECTED, a);
    EXPECT_TRUE(api_event.wait_for(0ms));
    EXPECT_FALSE(api_event.wait_for(0ms));
}

// Counts the packets handed to it.
class CountingHandler final : public sipua::sip_packet_handler {
public:
    void handle(const sipua::net_packet&) override { ++handled; }
    std::atomic<size_t> handled{0};
};

TEST(SipWorkerPass, TakesAtMost2000PacketsAndRunsTheTimersAfterThem) {
    sipua::packet_queue input;
    for (int i = 0; i < 2500; ++i) {
        sipua::net_packet* packet = sipua::net_packet::create();
        packet->length = 10;
        input.push(packet);
    }
    CountingHandler handler;
    sipua::sip_session_table table;
    auto record = std::make_shared<SessionRecord>();
    std::vector<size_t> handled_at_timer;
    record->on_timer = [&] { handled_at_timer.push_back(handler.handled); };
    add_session(table, "timer", 1, record);
    std::mutex engine_lock;

    EXPECT_EQ(sipua::process_input(input, &handler, engine_lock, table, 0), 2000u);
    EXPECT_EQ(input.size(), 500u);
    // The timer is due again at 1999, so this pass runs it too, after the remaining packets: 2000
    // + 500 = 2500.
    EXPECT_EQ(sipua::process_input(input, &handler, engine_lock, table, 1999), 500u);
    EXPECT_EQ(handled_at_timer, (std::vector<size_t>{2000, 2500}));
}

struct WaitCase {
    uint32_t since_previous;
    uint32_t average_before;
    uint32_t wait;
};

TEST(SipWorkerPass, TheWaitKeepsThePeriodNear20Ms) {
    // Each wait is 20 less the mean of the first two numbers, held between 1 and 10. 20 and 10
    // have the mean 15 and wait 5; 0 and 10 would leave 15 and wait 10; 100 and 100 would fall
    // below zero and wait 1.
    const WaitCase cases[] = {
        {10, 10, 10}, {20, 10, 5}, {30, 10, 1}, {12, 12, 8}, {0, 10, 10}, {100, 100, 1},
    };
    for (const auto& c : cases) {
        uint32_t average = c.average_before;
        EXPECT_EQ(sipua::pass_wait(c.since_previous, average), c.wait)
            << c.since_previous << " ms after a pass, average " << c.average_before;
    }
}

}  // namespace
