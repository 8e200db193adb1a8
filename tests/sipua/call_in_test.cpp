// Incoming calls from Debian's sipp as the caller, sent from the address of the registration's
// server (sipp, its registrar part done, calls from the same port) or from a stranger.

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "call_test_support.h"
#include "debug_lines.h"
#include "own_udp_ports.h"
#include "peers/sipp_peer.h"
#include "sipp_agent_fixture.h"
#include "scoped_host_addresses.h"

namespace {

using namespace std::chrono_literals;

class SipCallIn : public SippAgent {
protected:
    // Registers alice at a sipp registrar that ends once it granted; its port is then the server's.
    void register_line() {
        peers::sipp_peer registrar(scenario("registrar_grant_hour.xml"));
        ASSERT_TRUE(registrar.started());
        server_port = registrar.port();
        // An hour: no refresh reaches the caller that takes the registrar's port.
        const sipua::sip_account account{"alice", "s3cret", 0, 0, "127.0.0.1", server_port, 3600};
        ASSERT_NE(api.register_account(&account), 0u);
        sipua::sip_event event{};
        ASSERT_TRUE(taken_event(event)) << registrar.output();
        ASSERT_EQ(event.kind, sipua::SIP_EVENT_REGISTERED);
        ASSERT_EQ(registrar.wait_exit(3000ms), 0) << registrar.output();
        const std::vector<uint16_t> ports = own_udp_ports();
        ASSERT_EQ(ports.size(), 1u) << "the agent's SIP socket";
        agent = "127.0.0.1:" + std::to_string(ports[0]);
    }
    // A sipp caller from the server's address (or from 127.0.0.2 when `stranger`).
    std::unique_ptr<peers::sipp_peer> caller(const char* name, bool stranger = false) {
        const std::vector<std::string> from =
            stranger ? std::vector<std::string>{"-i", "127.0.0.2"}
                     : std::vector<std::string>{"-p", std::to_string(server_port)};
        return std::make_unique<peers::sipp_peer>(scenario(name), agent, from);
    }
    // The next event of the given kind, the clock standing (the peer's answers bring it); its
    // handle, 0 when none came.
    uint32_t expect_event(int kind) {
        return handle_of_event([&](sipua::sip_event& event) { return taken_event(event); }, kind);
    }
    // The same for an event one of the agent's timers brings, the clock running up to `limit`.
    uint32_t expect_event_on_the_clock(int kind, std::chrono::milliseconds limit) {
        return handle_of_event([&](sipua::sip_event& event) { return next_event_on_the_clock(event, limit); }, kind);
    }
    int32_t end_reason(uint32_t call) { return ::end_reason(api, call); }

    uint16_t server_port = 0;
    std::string agent;
};

TEST_F(SipCallIn, RingsWithOurTagIsAnsweredAndEndedByTheCaller) {
    register_line();
    auto sipp = caller("caller_answered.xml");
    const uint32_t call = expect_event(sipua::SIP_EVENT_INCOMING);
    ASSERT_NE(call, 0u) << sipp->output();
    ASSERT_TRUE(pump([&] { return sipp->received("SIP/2.0 180").size() == 1; })) << sipp->trace();
    EXPECT_TRUE(has(sipp->received("SIP/2.0 180")[0], "<sip:alice@")) << sipp->received("SIP/2.0 180")[0];
    EXPECT_TRUE(has(sipp->received("SIP/2.0 180")[0], ";tag=")) << "the 180 carries our To tag";
    sipua::sip_line_info line{};
    ASSERT_TRUE(api.get_line(call, &line));
    EXPECT_EQ(line.line_kind, 3);
    EXPECT_EQ(line.media_kind, 1);
    EXPECT_STREQ(line.from_user, "bob");

    EXPECT_TRUE(api.answer(call)) << "answer records the answer and returns";
    EXPECT_EQ(expect_event(sipua::SIP_EVENT_CONNECTED), call) << sipp->trace();
    const std::string ok = sipp->received("SIP/2.0 200").at(0);
    EXPECT_TRUE(has(ok, "m=audio ")) << ok;
    EXPECT_EQ(expect_event(sipua::SIP_EVENT_CLOSED), call);
    EXPECT_EQ(end_reason(call), 3) << "ended by the caller";
    EXPECT_TRUE(api.hangup(call));
    EXPECT_TRUE(run_clock_until([&] { return api.get_session_info(call) == nullptr; }, 8000ms));
    EXPECT_EQ(sipp->wait_exit(3000ms), 0) << sipp->output();
}

TEST_F(SipCallIn, APeersHoldIsAnsweredReceiveOnly) {
    register_line();
    auto sipp = caller("caller_holds.xml");
    const uint32_t call = expect_event(sipua::SIP_EVENT_INCOMING);
    ASSERT_NE(call, 0u) << sipp->output();
    EXPECT_TRUE(api.answer(call));
    EXPECT_TRUE(api.answer(call)) << "a second answer changes nothing";
    EXPECT_EQ(expect_event(sipua::SIP_EVENT_CONNECTED), call) << sipp->trace();
    EXPECT_EQ(expect_event(sipua::SIP_EVENT_PEER_MEDIA_CHANGED), call) << sipp->trace();
    // Our answer to the first INVITE is sent again until its ACK came: the answer to the hold is
    // the first of CSeq 2.
    const auto oks = sipp->received("SIP/2.0 200");
    ASSERT_FALSE(oks.empty()) << sipp->trace();
    EXPECT_TRUE(has(oks[0], "a=sendrecv"));
    const auto hold =
        std::find_if(oks.begin(), oks.end(), [](const std::string& ok) { return has(ok, "CSeq: 2 INVITE"); });
    ASSERT_NE(hold, oks.end()) << sipp->trace();
    EXPECT_TRUE(has(*hold, "a=recvonly")) << *hold;
    EXPECT_EQ(expect_event(sipua::SIP_EVENT_CLOSED), call);
    EXPECT_TRUE(api.hangup(call));
    EXPECT_TRUE(pump([&] { return sipp->wait_exit(0ms) == 0; })) << sipp->output();
}

TEST_F(SipCallIn, ABYEOfTheCallFromAnotherAddressLeavesItUp) {
    DebugLines lines;
    register_line();
    auto sipp = caller("caller_lingers.xml");
    const uint32_t call = expect_event(sipua::SIP_EVENT_INCOMING);
    ASSERT_NE(call, 0u) << sipp->output();
    EXPECT_TRUE(api.answer(call));
    EXPECT_EQ(expect_event(sipua::SIP_EVENT_CONNECTED), call) << sipp->trace();
    const std::string call_id = api.get_session_info(call);
    send_from_stranger(
        "BYE sip:alice@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.2:5099;branch=z9hG4bKx\r\n"
        "From: bob <sip:bob@127.0.0.1>;tag=caller1\r\nTo: <sip:alice@127.0.0.1>\r\nCall-ID: " +
        call_id + "\r\nCSeq: 9 BYE\r\nContent-Length: 0\r\n\r\n");
    EXPECT_TRUE(pump(
        [&] { return lines.contains("sip_callin_session: a request of the call from another address"); }));
    EXPECT_EQ(end_reason(call), 0) << "the call is still up";
    // The caller's own BYE (1.5 s of real time later) ends it.
    EXPECT_EQ(expect_event(sipua::SIP_EVENT_CLOSED), call);
    EXPECT_EQ(end_reason(call), 3);
    EXPECT_TRUE(api.hangup(call));
    EXPECT_TRUE(pump([&] { return sipp->wait_exit(0ms) == 0; })) << sipp->output();
}

TEST_F(SipCallIn, AnInviteFromAnotherAddressIsRefusedAndRaisesNoCall) {
    DebugLines lines;
    register_line();
    auto sipp = caller("caller_refused.xml", true);
    // sipp ended on our 486, which goes out where an incoming call would have been raised.
    EXPECT_EQ(sipp->wait_exit(5000ms), 0) << sipp->output() << sipp->trace();
    sipua::sip_event event{};
    EXPECT_FALSE(api.get_event(&event, 0)) << "no incoming call";
    EXPECT_TRUE(lines.contains("an INVITE from 127.0.0.2:")) << "the source is named";
}

TEST_F(SipCallIn, ACancelWhileRingingIsAnswered200And487) {
    register_line();
    auto sipp = caller("caller_cancels.xml");
    const uint32_t call = expect_event(sipua::SIP_EVENT_INCOMING);
    ASSERT_NE(call, 0u) << sipp->output();
    EXPECT_EQ(expect_event(sipua::SIP_EVENT_CLOSED), call) << sipp->trace();
    EXPECT_EQ(end_reason(call), 3);
    EXPECT_EQ(sipp->wait_exit(3000ms), 0) << sipp->output();
    EXPECT_TRUE(api.hangup(call));
}

TEST_F(SipCallIn, SixtySecondsWithoutAnswerGive480) {
    register_line();
    auto sipp = caller("caller_waits.xml");
    const uint32_t call = expect_event(sipua::SIP_EVENT_INCOMING);
    ASSERT_NE(call, 0u) << sipp->output();
    clock.advance(59s);
    EXPECT_EQ(expect_event_on_the_clock(sipua::SIP_EVENT_CLOSED, 3000ms), call) << sipp->trace();
    EXPECT_EQ(end_reason(call), 4);
    // The 480 goes out on the session's timer, which runs on the test's clock.
    EXPECT_TRUE(pump([&] { return sipp->wait_exit(0ms) == 0; })) << sipp->output() << sipp->trace();
    EXPECT_TRUE(api.hangup(call));
}

TEST_F(SipCallIn, ATransferSendsOurReferInTheDialogAndItsAcceptanceEndsTheCallHere) {
    register_line();
    auto sipp = caller("caller_refer_accepted.xml");
    const uint32_t call = expect_event(sipua::SIP_EVENT_INCOMING);
    ASSERT_NE(call, 0u) << sipp->output();
    EXPECT_TRUE(api.answer(call));
    EXPECT_EQ(expect_event(sipua::SIP_EVENT_CONNECTED), call) << sipp->trace();
    EXPECT_TRUE(api.transfer(call, "carol"));
    ASSERT_TRUE(pump([&] { return sipp->received("REFER").size() == 1; })) << sipp->trace();
    const std::string refer = sipp->received("REFER")[0];
    EXPECT_TRUE(has(refer, "REFER sip:bob@")) << "to the caller: " << refer;
    EXPECT_TRUE(has(refer, "From: \"alice\"<sip:alice@")) << "from this side: " << refer;
    EXPECT_TRUE(has(refer, ";tag=caller1")) << refer;
    EXPECT_TRUE(has(refer, "CSeq: 2 REFER"));
    EXPECT_TRUE(has(refer, "Refer-To: \"\"<sip:carol@127.0.0.1:")) << "the INVITE's domain: " << refer;
    EXPECT_TRUE(pump([&] { return sipp->wait_exit(0ms) == 0; })) << sipp->output() << sipp->trace();
    EXPECT_EQ(end_reason(call), 0) << "ended by the transfer, not closed";
    EXPECT_TRUE(api.hangup(call));
    EXPECT_TRUE(pump([&] { return api.get_session_info(call) == nullptr; }));
}

TEST_F(SipCallIn, AnswerReturnsAtOnceWhileGatheringIsHeldAndThe200FollowsItsEnd) {
    // The host addresses' source holds every media session's gathering while `held` is set, and
    // counts how often a held gathering asked it.
    std::atomic<bool> held{true};
    std::atomic<int> held_asks{0};
    const ScopedHostAddresses hosts([&](sipua::sock_address out[2]) {
        if (!held) return ScopedHostAddresses::loopback(out);
        ++held_asks;
        return -1;
    });
    register_line();
    auto sipp = caller("caller_answered.xml");
    const uint32_t call = expect_event(sipua::SIP_EVENT_INCOMING);
    ASSERT_NE(call, 0u) << sipp->output();
    // The gathering stays held until the test lets it go: an answer that waited for it would
    // never return by itself.
    std::atomic<bool> answered{false};
    bool accepted = false;
    std::thread answering([&] {
        accepted = api.answer(call);
        answered = true;
    });
    const bool at_once = wait_for([&] { return answered.load(); }, 20s);
    if (!at_once) held = false;  // the gathering ends, and with it an answer that waited for it
    answering.join();
    ASSERT_TRUE(at_once) << "the caller's thread is not held";
    EXPECT_TRUE(accepted);
    // The answer goes out only from a gathering that found its addresses: after two more held
    // ones, none has.
    const int asked = held_asks;
    // The gathering asks again on the agent's timer.
    ASSERT_TRUE(run_clock_until([&] { return held_asks >= asked + 2; }, 3000ms));
    EXPECT_TRUE(sipp->received("SIP/2.0 200").empty()) << "not yet gathered";
    held = false;
    // The next gathering, on the agent's timer, finds its addresses and the 200 goes out; the
    // caller's ACK then connects the call.
    ASSERT_TRUE(run_clock_until([&] { return !sipp->received("SIP/2.0 200").empty(); }, 3000ms)) << sipp->trace();
    EXPECT_EQ(expect_event(sipua::SIP_EVENT_CONNECTED), call) << sipp->trace();
    EXPECT_TRUE(has(sipp->received("SIP/2.0 200").at(0), "c=IN IP4 127.0.0.1"));
    EXPECT_EQ(expect_event(sipua::SIP_EVENT_CLOSED), call);
    EXPECT_TRUE(api.hangup(call));
    EXPECT_EQ(sipp->wait_exit(3000ms), 0) << sipp->output();
}

}  // namespace
