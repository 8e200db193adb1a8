// Registration against Debian's sipp as the registrar: challenges, grants, refreshes on the test's
// clock, time-outs, redirects and the unregistration; once over the framed TCP line.

#include <gtest/gtest.h>
#include <string>

#include "peers/sipframe_peer.h"
#include "peers/sipp_peer.h"
#include "python_digest.h"
#include "sipp_agent_fixture.h"
#include "sipua/sip_api_impl.h"
#include "sipua/sip_register_session.h"
#include "winport/clock.h"

namespace {

using namespace std::chrono_literals;

class SipRegistration : public SippAgent {
protected:
    uint32_t register_at(uint16_t port, uint16_t expires, const char* password = "s3cret",
                         uint16_t use_tcp = 0) {
        const sipua::sip_account account{"alice", password, 0, use_tcp, "127.0.0.1", port, expires};
        return api.register_account(&account);
    }
    // Lets the worker act on the clock's current time and on what sipp sent before: a message it
    // sent in the first of its two passes had the second one's time to reach sipp's trace.
    void settle() { ASSERT_TRUE(worker_passes()); }
    // Waits, the clock standing still, until the registration took a grant for its latest REGISTER
    // and armed the refresh: it counts the refresh from the clock's time then, so a clock moved
    // before the registrar's answer was taken (it may still lie in the socket on a busy machine)
    // would put the refresh that much later.
    bool granted(uint32_t handle) {
        return standing_until([&] {
            std::lock_guard api_lock(api.lock());
            std::lock_guard engine_lock(api.engine()->lock());
            const auto* line = dynamic_cast<const sipua::sip_register_session*>(api.engine()->session(handle));
            sipua::sip_status answer{};
            if (line) line->status(answer);
            return line && answer.code == 200 && line->state() == sipua::sip_register_session::state_refresh_due;
        });
    }
    // The refresh is due at the clock's time, so the clock stands still while sipp takes its time to
    // log it: moving it on would run the retransmission timer against a peer that is merely slow.
    static bool sipp_received_registers(peers::sipp_peer& sipp, size_t count) {
        return wait_for([&] { return sipp.received("REGISTER").size() >= count; }, 10s) &&
               sipp.received("REGISTER").size() == count;
    }
};

TEST_F(SipRegistration, ChallengeIsAnsweredTheGrantRefreshedAt59SecondsAndHangupUnregisters) {
    peers::sipp_peer sipp(scenario("registrar_challenge.xml"));
    ASSERT_TRUE(sipp.started());
    const uint32_t handle = register_at(sipp.port(), 60);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(register_at(sipp.port(), 60), handle) << "the same user keeps its registration";
    ASSERT_TRUE(granted(handle)) << sipp.trace();
    sipua::sip_event event{};
    ASSERT_TRUE(api.get_event(&event, 0)) << "the grant posts the event";
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTERED);
    EXPECT_EQ(uint32_t(event.handle), handle);

    auto registers = sipp.received("REGISTER");
    ASSERT_EQ(registers.size(), 2u) << sipp.trace();
    EXPECT_FALSE(has(registers[0], "Authorization"));
    EXPECT_TRUE(has(registers[0], "CSeq: 1 REGISTER"));
    EXPECT_TRUE(has(registers[0], "Expires: 60"));
    EXPECT_TRUE(has(registers[1], "CSeq: 2 REGISTER"));
    const std::string uri = "sip:alice@127.0.0.1:" + std::to_string(sipp.port());
    const std::string response = python_digest("alice", "example.org", "s3cret", "n0nce156", "REGISTER", uri);
    ASSERT_EQ(response.size(), 32u) << "python3 did not answer";
    EXPECT_TRUE(has(registers[1],
                    "Authorization: Digest username=\"alice\", realm=\"example.org\", nonce=\"n0nce156\", "
                    "uri=\"" +
                        uri + "\", response=\"" + response + "\", algorithm=MD5"))
        << registers[1];

    clock.advance(58500ms);
    settle();
    EXPECT_EQ(sipp.received("REGISTER").size(), 2u) << "refreshed before 59 s";
    clock.advance(1000ms);
    settle();
    ASSERT_TRUE(sipp_received_registers(sipp, 3)) << sipp.trace();
    registers = sipp.received("REGISTER");
    EXPECT_TRUE(has(registers[2], "CSeq: 3 REGISTER"));
    EXPECT_TRUE(has(registers[2], "Expires: 60"));
    EXPECT_TRUE(has(registers[2], "response=\""));
    ASSERT_TRUE(granted(handle)) << sipp.trace();
    EXPECT_FALSE(api.get_event(&event, 0)) << "a refresh posts no event";

    EXPECT_TRUE(api.hangup(handle));
    ASSERT_TRUE(sipp_received_registers(sipp, 4)) << sipp.trace();
    EXPECT_TRUE(has(sipp.received("REGISTER")[3], "CSeq: 4 REGISTER"));
    EXPECT_TRUE(has(sipp.received("REGISTER")[3], "Expires: 0\r\n") ||
                has(sipp.received("REGISTER")[3], "Expires: 0\n"));
    EXPECT_EQ(sipp.wait_exit(3000ms), 0) << sipp.output();
    EXPECT_TRUE(standing_until([&] { return api.get_session_info(handle) == nullptr; })) << "the session ends";
}

TEST_F(SipRegistration, ExpiresZeroAndAnAbsentHeaderGrantThirtySeconds) {
    peers::sipp_peer sipp(scenario("registrar_short_grants.xml"));
    const uint32_t handle = register_at(sipp.port(), 0);
    ASSERT_NE(handle, 0u);
    ASSERT_TRUE(granted(handle)) << sipp.trace();
    sipua::sip_event event{};
    ASSERT_TRUE(api.get_event(&event, 0)) << "the grant posts the event";
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTERED);
    EXPECT_TRUE(has(sipp.received("REGISTER")[0], "Expires: 100"));
    for (size_t expected = 2; expected <= 3; ++expected) {
        clock.advance(28500ms);
        settle();
        EXPECT_EQ(sipp.received("REGISTER").size(), expected - 1);
        clock.advance(1000ms);
        settle();
        ASSERT_TRUE(sipp_received_registers(sipp, expected)) << sipp.trace();
        EXPECT_TRUE(has(sipp.received("REGISTER")[expected - 1], "Expires: 30"));
        ASSERT_TRUE(granted(handle)) << sipp.trace();
    }
    EXPECT_EQ(sipp.wait_exit(3000ms), 0) << sipp.output();
}

TEST_F(SipRegistration, TheSixthChallengeInARowFailsWith401) {
    peers::sipp_peer sipp(scenario("registrar_six_challenges.xml"));
    const uint32_t handle = register_at(sipp.port(), 60);
    sipua::sip_event event{};
    ASSERT_TRUE(taken_event(event)) << sipp.output();
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTER_FAILED);
    EXPECT_EQ(sipp.received("REGISTER").size(), 6u);
    sipua::sip_status status{};
    ASSERT_TRUE(api.get_line_respond(handle, &status));
    EXPECT_EQ(status.code, 401);
    EXPECT_STREQ(status.reason, "Unauthorized");
    EXPECT_EQ(sipp.wait_exit(3000ms), 0) << sipp.output();
}

TEST_F(SipRegistration, TryingThenSilenceFailsWith408NineSecondsAfterTheRequest) {
    peers::sipp_peer sipp(scenario("registrar_trying.xml"));
    const uint32_t handle = register_at(sipp.port(), 60);
    // The agent has read the 100 before the clock jumps (a loaded machine can hold it back), the
    // clock standing still since the request went out: the nine seconds count from both.
    sipua::sip_status trying{};
    ASSERT_TRUE(standing_until([&] { return api.get_line_respond(handle, &trying) && trying.code == 100; }))
        << sipp.output();
    EXPECT_EQ(sipp.wait_exit(3000ms), 0) << sipp.output();
    clock.advance(8000ms);
    settle();
    sipua::sip_event event{};
    EXPECT_FALSE(api.get_event(&event, 0));
    EXPECT_EQ(sipp.received("REGISTER").size(), 1u) << "no retransmission after the 100";
    clock.advance(1500ms);
    ASSERT_TRUE(taken_event(event));
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTER_FAILED);
    sipua::sip_status status{};
    ASSERT_TRUE(api.get_line_respond(handle, &status));
    EXPECT_EQ(status.code, 408);
    EXPECT_STREQ(status.reason, "Request Timeout");
}

TEST_F(SipRegistration, ARedirectToAContactWithoutUserIsFollowedAndTheSixthFails) {
    peers::sipp_peer target(scenario("registrar_grant.xml"));
    peers::sipp_peer redirect(scenario("registrar_redirect.xml"), "", {"-key", "target", target.address()});
    const uint32_t handle = register_at(redirect.port(), 60);
    sipua::sip_event event{};
    ASSERT_TRUE(taken_event(event)) << redirect.output() << target.output();
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTERED);
    ASSERT_EQ(target.received("REGISTER").size(), 1u);
    EXPECT_TRUE(has(target.received("REGISTER")[0], "CSeq: 2 REGISTER"));
    EXPECT_TRUE(api.hangup(handle));

    peers::sipp_peer loop(scenario("registrar_redirect_loop.xml"));
    sipua::sip_account other{"bob", "pw", 0, 0, "127.0.0.1", loop.port(), 60};
    const uint32_t looping = api.register_account(&other);
    ASSERT_TRUE(standing_until([&] { return api.get_event(&event, 0) && uint32_t(event.handle) == looping; }))
        << loop.output();
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTER_FAILED);
    EXPECT_EQ(loop.received("REGISTER").size(), 6u);
    sipua::sip_status status{};
    ASSERT_TRUE(api.get_line_respond(looping, &status));
    EXPECT_EQ(status.code, 302);
}

TEST_F(SipRegistration, TheSameRegisterTravelsOverTheTcpLine) {
    peers::sipp_peer sipp(scenario("registrar_grant.xml"));
    peers::sipframe_peer line;
    ASSERT_TRUE(line.listening());
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(sipp.port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    line.relay_to(reinterpret_cast<const sockaddr*>(&to), sizeof to);
    register_at(line.port(), 60, "s3cret", 1);
    sipua::sip_event event{};
    ASSERT_TRUE(taken_event(event)) << sipp.output();
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTERED);
    ASSERT_EQ(sipp.received("REGISTER").size(), 1u);
    // The line drops what was queued before it connected; the connection itself re-registers.
    EXPECT_TRUE(has(sipp.received("REGISTER")[0],
                    "REGISTER sip:127.0.0.1:" + std::to_string(line.port()) + " SIP/2.0"));
}

}  // namespace
