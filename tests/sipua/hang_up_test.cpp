// A hang-up in every state of both kinds of call, against Debian's sipp as the peer: each ends the
// call on the wire with exactly one BYE (a CANCEL or a 486 before the dialog stands), whatever
// exchange was pending, and frees the call's slot; what the peer still sends for the call (a late
// answer, a repeated INVITE, an ACK with a description) changes nothing.
//
// Once the call is in its state the test's clock stands still, so nothing is retransmitted: every
// message on the wire is a first one. States the worker leaves at its next pass (an exchange due
// but not yet sent) are reached as a user who acts twice before that pass: both operations under
// the API's and the engine's locks, as the API takes them.

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "call_test_support.h"
#include "own_udp_ports.h"
#include "peers/sipp_peer.h"
#include "scoped_host_addresses.h"
#include "sipp_agent_fixture.h"
#include "sipua/sip_session.h"
#include "wait_for.h"

namespace {

using namespace std::chrono_literals;

class SipHangUp : public SippAgent {
protected:
    using Reach = std::function<void(uint32_t call, peers::sipp_peer& sipp)>;
    struct Case {
        const char* state;
        const char* scenario;
        // Brings the call into the state and hangs up.
        Reach reach;
        // What ends the exchange on the wire: the start of the message sipp receives.
        const char* ending;
        // The INVITEs and REFERs sipp received from the agent by the end.
        size_t invites;
        size_t refers;
    };

    void restart() {
        api.stop();
        const sipua::sip_start_config config{0, nullptr};
        ASSERT_TRUE(api.start(&config));
    }
    // The handle of the next event of `kind` (others skipped), 0 when none came; the clock stands
    // still.
    uint32_t wait_event(int kind) {
        uint32_t handle = 0;
        wait_for([&] {
            sipua::sip_event event{};
            while (api.get_event(&event, 0)) {
                if (event.kind == kind) {
                    handle = uint32_t(event.handle);
                    return true;
                }
            }
            return false;
        });
        return handle;
    }
    // `acts` on the call's session as the API would run them, with no pass of the worker between.
    void before_the_worker(uint32_t call, const std::function<void(sipua::sip_session&)>& acts) {
        {
            std::lock_guard api_guard(api.lock());
            std::lock_guard engine_guard(api.engine()->lock());
            sipua::sip_session* session = api.engine()->session(call);
            ASSERT_NE(session, nullptr);
            acts(*session);
        }
        api.engine()->input().wake();
    }
    void hang_up(uint32_t call) { EXPECT_TRUE(api.hangup(call)); }
    // Waits until sipp received `count` messages starting with `start`.
    static bool sipp_got(peers::sipp_peer& sipp, const std::string& start, size_t count = 1) {
        return wait_for([&] { return sipp.received(start).size() >= count; });
    }

    // Registers alice at `sipp`, which also takes the call.
    uint32_t call_out(peers::sipp_peer& sipp) {
        const sipua::sip_account account{"alice", "s3cret", 0, 0, "127.0.0.1", sipp.port(), 60};
        line_ = api.register_account(&account);
        EXPECT_NE(line_, 0u);
        sipua::sip_event event{};
        EXPECT_TRUE(taken_event(event)) << sipp.output();
        EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTERED);
        return api.dial(line_, "100", 1);
    }
    // Registers alice at a registrar that ends once it granted; a caller then calls from its port.
    std::string register_for_calls_in() {
        peers::sipp_peer registrar(scenario("registrar_grant_hour.xml"));
        server_port_ = registrar.port();
        const sipua::sip_account account{"alice", "s3cret", 0, 0, "127.0.0.1", server_port_, 3600};
        EXPECT_NE(api.register_account(&account), 0u);
        sipua::sip_event event{};
        EXPECT_TRUE(taken_event(event)) << registrar.output();
        EXPECT_EQ(registrar.wait_exit(3000ms), 0) << registrar.output();
        const std::vector<uint16_t> ports = own_udp_ports();
        EXPECT_EQ(ports.size(), 1u) << "the agent's SIP socket";
        return ports.empty() ? std::string() : "127.0.0.1:" + std::to_string(ports[0]);
    }

    void run(const Case& c, bool outgoing) {
        SCOPED_TRACE(std::string(outgoing ? "outgoing call, " : "incoming call, ") + c.state);
        restart();
        uint32_t call = 0;
        std::unique_ptr<peers::sipp_peer> sipp;
        if (outgoing) {
            sipp = std::make_unique<peers::sipp_peer>(scenario(c.scenario), "",
                                                      std::vector<std::string>{"-m", "2"});
            call = call_out(*sipp);
        } else {
            const std::string agent = register_for_calls_in();
            sipp = std::make_unique<peers::sipp_peer>(
                scenario(c.scenario), agent, std::vector<std::string>{"-p", std::to_string(server_port_)});
            call = wait_event(sipua::SIP_EVENT_INCOMING);
        }
        ASSERT_NE(call, 0u) << sipp->output();
        c.reach(call, *sipp);
        ASSERT_TRUE(sipp_got(*sipp, c.ending)) << sipp->trace();
        EXPECT_TRUE(wait_for([&] { return api.get_session_info(call) == nullptr; }, 5000ms))
            << "the slot is freed";
        EXPECT_EQ(sipp->wait_exit(5000ms), 0) << sipp->output() << sipp->trace();
        const std::string ending = c.ending;
        EXPECT_EQ(sipp->received("BYE").size(), ending == "BYE" ? 1u : 0u) << sipp->trace();
        EXPECT_EQ(sipp->received("CANCEL").size(), ending == "CANCEL" ? 1u : 0u) << sipp->trace();
        EXPECT_EQ(sipp->received("INVITE").size(), c.invites) << sipp->trace();
        EXPECT_EQ(sipp->received("REFER").size(), c.refers) << sipp->trace();
    }

    uint32_t line_ = 0;
    uint16_t server_port_ = 0;
};

TEST_F(SipHangUp, EveryStateOfAnOutgoingCallEndsWithOneRequestAndFreesTheSlot) {
    const auto connected = [&](uint32_t, peers::sipp_peer& sipp) {
        ASSERT_TRUE(wait_event(sipua::SIP_EVENT_CONNECTED)) << sipp.trace();
    };
    const Case cases[] = {
        {"calling", "callee_silent.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             ASSERT_TRUE(sipp_got(sipp, "INVITE"));
             hang_up(call);
         },
         "CANCEL", 1, 0},
        {"ringing", "callee_rings.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             ASSERT_TRUE(wait_event(sipua::SIP_EVENT_RINGING)) << sipp.trace();
             hang_up(call);
         },
         "CANCEL", 1, 0},
        {"connected", "callee_answers.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             connected(call, sipp);
             hang_up(call);
         },
         "BYE", 1, 0},
        {"hold due", "callee_answers.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             connected(call, sipp);
             before_the_worker(call, [](sipua::sip_session& session) {
                 EXPECT_EQ(session.change_media_mode(1), 0);
                 session.hangup();
             });
         },
         "BYE", 1, 0},
        {"resume due", "callee_answers.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             connected(call, sipp);
             before_the_worker(call, [](sipua::sip_session& session) {
                 EXPECT_EQ(session.change_media_mode(0), 0);
                 session.hangup();
             });
         },
         "BYE", 1, 0},
        {"transfer due", "callee_answers.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             connected(call, sipp);
             before_the_worker(call, [](sipua::sip_session& session) {
                 EXPECT_EQ(session.transfer("carol"), 0);
                 session.hangup();
             });
         },
         "BYE", 1, 0},
        {"transfer sent", "callee_refer_unanswered.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             connected(call, sipp);
             EXPECT_TRUE(api.transfer(call, "carol"));
             ASSERT_TRUE(sipp_got(sipp, "REFER"));
             hang_up(call);
         },
         "BYE", 1, 1},
        {"re-INVITE sent", "callee_answers_hold_late.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             connected(call, sipp);
             EXPECT_TRUE(api.change_media_mode(call, 1));
             ASSERT_TRUE(sipp_got(sipp, "INVITE", 2));
             hang_up(call);
         },
         "BYE", 2, 0},
        {"answering the peer's re-INVITE", "callee_holds_unacked.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             connected(call, sipp);
             ASSERT_TRUE(sipp_got(sipp, "SIP/2.0 200"));
             hang_up(call);
         },
         "BYE", 1, 0},
    };
    for (const Case& c : cases) run(c, true);
}

TEST_F(SipHangUp, AnOutgoingCallWaitingForItsAddressesSendsNothingAndTheNextCallGoesOut) {
    std::atomic<bool> held{true};
    const ScopedHostAddresses hosts(
        [&](sipua::sock_address out[2]) { return held ? -1 : ScopedHostAddresses::loopback(out); });
    peers::sipp_peer sipp(scenario("callee_answers.xml"), "", {"-m", "2"});
    const uint32_t first = call_out(sipp);
    ASSERT_NE(first, 0u);
    const std::string first_id = api.get_session_info(first);
    hang_up(first);
    EXPECT_TRUE(wait_for([&] { return api.get_session_info(first) == nullptr; })) << "the slot is freed";
    // The next call's INVITE is the first message sipp sees: nothing of the first call went out.
    held = false;
    const uint32_t second = api.dial(line_, "100", 1);
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(wait_event(sipua::SIP_EVENT_CONNECTED)) << sipp.trace();
    hang_up(second);
    EXPECT_EQ(sipp.wait_exit(5000ms), 0) << sipp.output();
    const auto invites = sipp.received("INVITE");
    ASSERT_EQ(invites.size(), 1u) << sipp.trace();
    EXPECT_EQ(invites[0].find(first_id), std::string::npos);
}

TEST_F(SipHangUp, EveryStateOfAnIncomingCallEndsWithOneAnswerOrByeAndFreesTheSlot) {
    const auto connected = [&](uint32_t call, peers::sipp_peer& sipp) {
        EXPECT_TRUE(api.answer(call));
        ASSERT_TRUE(wait_event(sipua::SIP_EVENT_CONNECTED)) << sipp.trace();
    };
    const Case cases[] = {
        {"ringing", "caller_rings.xml", [&](uint32_t call, peers::sipp_peer&) { hang_up(call); },
         "SIP/2.0 486", 0, 0},
        {"ringing with the answer due", "caller_rings.xml",
         [&](uint32_t call, peers::sipp_peer&) {
             const ScopedHostAddresses held([](sipua::sock_address*) { return -1; });
             EXPECT_TRUE(api.answer(call));
             hang_up(call);
         },
         "SIP/2.0 486", 0, 0},
        {"answered", "caller_unacked.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             EXPECT_TRUE(api.answer(call));
             ASSERT_TRUE(sipp_got(sipp, "SIP/2.0 200"));
             hang_up(call);
         },
         "BYE", 0, 0},
        {"connected", "caller_awaits_bye.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             connected(call, sipp);
             hang_up(call);
         },
         "BYE", 0, 0},
        {"hold due", "caller_awaits_bye.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             connected(call, sipp);
             before_the_worker(call, [](sipua::sip_session& session) {
                 EXPECT_EQ(session.change_media_mode(1), 0);
                 session.hangup();
             });
         },
         "BYE", 0, 0},
        {"resume due", "caller_awaits_bye.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             connected(call, sipp);
             before_the_worker(call, [](sipua::sip_session& session) {
                 EXPECT_EQ(session.change_media_mode(0), 0);
                 session.hangup();
             });
         },
         "BYE", 0, 0},
        {"transfer due", "caller_awaits_bye.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             connected(call, sipp);
             before_the_worker(call, [](sipua::sip_session& session) {
                 EXPECT_EQ(session.transfer("carol"), 0);
                 session.hangup();
             });
         },
         "BYE", 0, 0},
        {"transfer sent", "caller_refer_unanswered.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             connected(call, sipp);
             EXPECT_TRUE(api.transfer(call, "carol"));
             ASSERT_TRUE(sipp_got(sipp, "REFER"));
             hang_up(call);
         },
         "BYE", 0, 1},
        {"re-INVITE sent", "caller_answers_hold_late.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             connected(call, sipp);
             EXPECT_TRUE(api.change_media_mode(call, 1));
             ASSERT_TRUE(sipp_got(sipp, "INVITE"));
             hang_up(call);
         },
         "BYE", 1, 0},
        {"answering the peer's re-INVITE", "caller_holds_unacked.xml",
         [&](uint32_t call, peers::sipp_peer& sipp) {
             connected(call, sipp);
             ASSERT_TRUE(sipp_got(sipp, "SIP/2.0 200", 2));
             hang_up(call);
         },
         "BYE", 0, 0},
    };
    for (const Case& c : cases) run(c, false);
}

}  // namespace
