// Outgoing calls against Debian's sipp as the called side (it also grants the registration the
// call goes out on): ringing, answer, our ACK and BYE; busy; silence; a challenge; a 181.

#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "call_test_support.h"
#include "debug_lines.h"
#include "own_udp_ports.h"
#include "peers/sipp_peer.h"
#include "python_digest.h"
#include "scoped_host_addresses.h"
#include "sipp_agent_fixture.h"

namespace {

using namespace std::chrono_literals;

class SipCallOut : public SippAgent {
protected:
    // Registers alice at sipp (a scenario run of its own) and dials 100 on that line.
    uint32_t call(peers::sipp_peer& sipp) {
        const sipua::sip_account account{"alice", "s3cret", 0, 0, "127.0.0.1", sipp.port(), 60};
        line_ = api.register_account(&account);
        EXPECT_NE(line_, 0u);
        sipua::sip_event event{};
        EXPECT_TRUE(taken_event(event)) << sipp.output();
        EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTERED);
        return api.dial(line_, "100", 1);
    }
    // The next event's kind, -1 when none came: the clock standing, for an event the peer's
    // answer brings.
    int next_kind() {
        sipua::sip_event event{};
        return taken_event(event) ? event.kind : -1;
    }
    // The same for an event one of the agent's timers brings, the clock running up to `limit`.
    int next_kind_on_the_clock(std::chrono::milliseconds limit) {
        sipua::sip_event event{};
        return next_event_on_the_clock(event, limit) ? event.kind : -1;
    }
    // The kind of an event already posted, -1 when there is none: the caller waited for a sentinel
    // that comes after any event it looks for.
    int posted_kind() {
        sipua::sip_event event{};
        return api.get_event(&event, 0) ? event.kind : -1;
    }
    int32_t end_reason(uint32_t call) { return ::end_reason(api, call); }
    // Hangs the call up; its session is gone once its exchange ended, and sipp ran its scenario
    // through.
    void hang_up_and_finish(uint32_t call, peers::sipp_peer& sipp) {
        EXPECT_TRUE(api.hangup(call));
        EXPECT_TRUE(run_clock_until([&] { return api.get_session_info(call) == nullptr; }, 8000ms));
        EXPECT_EQ(sipp.wait_exit(3000ms), 0) << sipp.output();
    }

    void transfer_case(const char* scenario, bool accepted);

    const std::vector<std::string> two_runs = {"-m", "2"};
    uint32_t line_ = 0;
};

TEST_F(SipCallOut, RingingAnswerOurAckAndOurBye) {
    peers::sipp_peer sipp(scenario("callee_answers.xml"), "", two_runs);
    ASSERT_TRUE(sipp.started());
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_RINGING) << sipp.output();
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CONNECTED);
    ASSERT_TRUE(pump([&] { return sipp.received("ACK").size() == 1; })) << sipp.trace();
    const std::string invite = sipp.received("INVITE").at(0);
    EXPECT_TRUE(has(invite, "INVITE sip:100@127.0.0.1:" + std::to_string(sipp.port())));
    EXPECT_TRUE(has(invite, "CSeq: 1 INVITE"));
    EXPECT_TRUE(has(invite, "m=audio "));
    EXPECT_NE(api.get_stream_stats(handle), nullptr) << "the call's media session";
    EXPECT_TRUE(has(sipp.received("ACK")[0], ";tag=callee")) << "the ACK carries the answer's To tag";

    hang_up_and_finish(handle, sipp);
    ASSERT_EQ(sipp.received("BYE").size(), 1u) << sipp.trace();
    EXPECT_TRUE(has(sipp.received("BYE")[0], ";tag=callee"));
}

TEST_F(SipCallOut, ABYEOfTheCallFromAnotherAddressLeavesItUp) {
    DebugLines lines;
    peers::sipp_peer sipp(scenario("callee_answers.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_RINGING) << sipp.output();
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CONNECTED);
    const std::string call_id = api.get_session_info(handle);
    send_from_stranger(
        "BYE sip:alice@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.2:5099;branch=z9hG4bKx\r\n"
        "From: <sip:100@127.0.0.1>;tag=callee1\r\nTo: <sip:alice@127.0.0.1>\r\nCall-ID: " +
        call_id + "\r\nCSeq: 7 BYE\r\nContent-Length: 0\r\n\r\n");
    // The debug line comes from the BYE's handling, after which an end would have been posted.
    EXPECT_TRUE(pump([&] { return lines.contains("from another address than its server was ignored"); }));
    EXPECT_EQ(posted_kind(), -1) << "no end of the call";
    EXPECT_EQ(end_reason(handle), 0);
    hang_up_and_finish(handle, sipp);
}

TEST_F(SipCallOut, AnswersFromAnotherAddressLeaveTheCallRinging) {
    DebugLines lines;
    peers::sipp_peer sipp(scenario("callee_rings.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_RINGING) << sipp.output();
    const std::string call_id = api.get_session_info(handle);
    const std::string headers =
        "Via: SIP/2.0/UDP 127.0.0.1:5060\r\nFrom: \"alice\"<sip:alice@127.0.0.1>;tag=a1\r\n"
        "To: <sip:100@127.0.0.1>;tag=stranger\r\nCall-ID: " +
        call_id + "\r\nCSeq: 1 INVITE\r\n";
    const std::string sdp = "v=0\r\no=x 1 1 IN IP4 127.0.0.2\r\ns=-\r\nc=IN IP4 127.0.0.2\r\nt=0 0\r\n"
                            "m=audio 7000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
    const std::string answers[] = {
        "SIP/2.0 486 Busy Here\r\n" + headers + "Content-Length: 0\r\n\r\n",
        "SIP/2.0 200 OK\r\n" + headers + "Content-Type: application/sdp\r\nContent-Length: " +
            std::to_string(sdp.size()) + "\r\n\r\n" + sdp,
    };
    const auto ignored = [&] {
        size_t count = 0;
        for (const std::string& line : lines.lines())
            count += has(line, "sip_callout_session: a response of the call from another address");
        return count;
    };
    for (size_t i = 0; i < std::size(answers); ++i) {
        SCOPED_TRACE(answers[i].substr(0, 14));
        send_from_stranger(answers[i]);
        ASSERT_TRUE(pump([&] { return ignored() == i + 1; })) << "the answer was taken";
        EXPECT_EQ(posted_kind(), -1);
        EXPECT_EQ(end_reason(handle), 0);
        sipua::sip_status status{};
        ASSERT_TRUE(api.get_line_respond(handle, &status));
        EXPECT_EQ(status.code, 180) << "still ringing";
    }
    EXPECT_TRUE(api.hangup(handle));
    ASSERT_TRUE(pump([&] { return sipp.received("CANCEL").size() == 1; })) << sipp.trace();
    EXPECT_TRUE(run_clock_until([&] { return api.get_session_info(handle) == nullptr; }, 8000ms));
    EXPECT_EQ(sipp.wait_exit(3000ms), 0) << sipp.output();
}

TEST_F(SipCallOut, TwoCallsCallIdsShareNoFieldButTheTarget) {
    // The calls wait for their addresses, so nothing goes out.
    const ScopedHostAddresses held([](sipua::sock_address*) { return -1; });
    peers::sipp_peer sipp(scenario("callee_answers.xml"), "", two_runs);
    const uint32_t first = call(sipp);
    const uint32_t second = api.dial(line_, "100", 1);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // "C<target>.<handle>.<random>@<domain>"
    const auto fields = [&](uint32_t handle) {
        const std::string id = api.get_session_info(handle);
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t dot = id.find('.'); out.size() < 2 && dot != std::string::npos;
             dot = id.find('.', start)) {
            out.push_back(id.substr(start, dot - start));
            start = dot + 1;
        }
        out.push_back(id.substr(start, id.find('@') - start));
        return out;
    };
    const std::vector<std::string> a = fields(first);
    const std::vector<std::string> b = fields(second);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(a[0], "C100");
    EXPECT_EQ(b[0], "C100");
    EXPECT_NE(a[1], b[1]) << "the handles";
    EXPECT_NE(a[2], b[2]) << "the random fields of two calls dialled within the same second";
    EXPECT_TRUE(api.hangup(first));
    EXPECT_TRUE(api.hangup(second));
}

TEST_F(SipCallOut, OurHoldSendsASendOnlyReInviteAndSetsTheFlag) {
    peers::sipp_peer sipp(scenario("callee_held.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_RINGING) << sipp.output();
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CONNECTED);
    EXPECT_FALSE(api.get_session_flag(handle));
    EXPECT_TRUE(api.change_media_mode(handle, 1));
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_MEDIA_CHANGED) << sipp.trace();
    const auto invites = sipp.received("INVITE");
    ASSERT_EQ(invites.size(), 2u) << sipp.trace();
    EXPECT_TRUE(has(invites[1], "CSeq: 2 INVITE"));
    EXPECT_TRUE(has(invites[1], "a=sendonly")) << invites[1];
    EXPECT_TRUE(has(invites[1], "c=IN IP4 0.0.0.0")) << invites[1];
    EXPECT_TRUE(api.get_session_flag(handle)) << "on hold";
    hang_up_and_finish(handle, sipp);
}

TEST_F(SipCallOut, BusyEndsWithReasonTwoAndIsAcknowledged) {
    peers::sipp_peer sipp(scenario("callee_busy.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CLOSED) << sipp.output();
    EXPECT_EQ(end_reason(handle), 2);
    ASSERT_TRUE(pump([&] { return sipp.received("ACK").size() == 1; })) << sipp.trace();
    hang_up_and_finish(handle, sipp);
}

TEST_F(SipCallOut, SilenceGivesACancelAndReasonFive) {
    peers::sipp_peer sipp(scenario("callee_silent.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind_on_the_clock(10000ms), sipua::SIP_EVENT_CLOSED) << sipp.output();
    EXPECT_EQ(end_reason(handle), 5);
    ASSERT_TRUE(pump([&] { return sipp.received("CANCEL").size() == 1; })) << sipp.trace();
    EXPECT_GE(sipp.received("INVITE").size(), 5u) << "retransmitted while waiting";
    hang_up_and_finish(handle, sipp);
}

TEST_F(SipCallOut, AChallengedInviteIsSentAgainWithCSeqTwoAndADigest) {
    peers::sipp_peer sipp(scenario("callee_challenges.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CONNECTED) << sipp.output() << sipp.trace();
    const auto invites = sipp.received("INVITE");
    ASSERT_EQ(invites.size(), 2u) << sipp.trace();
    EXPECT_FALSE(has(invites[0], "Authorization"));
    EXPECT_TRUE(has(invites[1], "CSeq: 2 INVITE"));
    const std::string uri = "sip:100@127.0.0.1:" + std::to_string(sipp.port());
    const std::string response = python_digest("alice", "example.org", "s3cret", "c4llnonce", "INVITE", uri);
    ASSERT_EQ(response.size(), 32u) << "python3 did not answer";
    EXPECT_TRUE(has(invites[1], "response=\"" + response + "\"")) << invites[1];
    hang_up_and_finish(handle, sipp);
}

TEST_F(SipCallOut, A181IsNoEndAndTheLaterAnswerConnects) {
    peers::sipp_peer sipp(scenario("callee_forwards.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CONNECTED) << sipp.output();
    EXPECT_EQ(end_reason(handle), 0);
    hang_up_and_finish(handle, sipp);
}

TEST_F(SipCallOut, SixtySecondsOfRingingEndWithReasonFourAndACancel) {
    peers::sipp_peer sipp(scenario("callee_rings.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_RINGING) << sipp.output();
    clock.advance(59s);
    EXPECT_EQ(next_kind_on_the_clock(3000ms), sipua::SIP_EVENT_CLOSED) << sipp.trace();
    EXPECT_EQ(end_reason(handle), 4);
    ASSERT_TRUE(pump([&] { return sipp.received("CANCEL").size() == 1; })) << sipp.trace();
    hang_up_and_finish(handle, sipp);
}

TEST_F(SipCallOut, ARedirectIsAcknowledgedAndTheInviteGoesToTheNewTarget) {
    peers::sipp_peer target(scenario("callee_answers.xml"), "", {"-m", "1"});
    peers::sipp_peer mover(scenario("callee_redirects.xml"), "",
                           {"-m", "2", "-key", "target_port", std::to_string(target.port())});
    const uint32_t handle = call(mover);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_RINGING) << mover.trace() << target.output();
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CONNECTED) << target.trace();
    EXPECT_EQ(mover.wait_exit(3000ms), 0) << "the 302 was acknowledged: " << mover.output() << mover.trace();
    const auto invites = target.received("INVITE");
    ASSERT_EQ(invites.size(), 1u) << target.trace();
    EXPECT_TRUE(has(invites[0], "CSeq: 2 INVITE"));
    EXPECT_TRUE(has(invites[0], "INVITE sip:100@127.0.0.1:" + std::to_string(mover.port()))) << "the same To";
    EXPECT_TRUE(api.hangup(handle));
    EXPECT_TRUE(run_clock_until([&] { return api.get_session_info(handle) == nullptr; }, 8000ms));
    EXPECT_EQ(target.wait_exit(3000ms), 0) << target.output() << target.trace();
    EXPECT_EQ(target.received("BYE").size(), 1u) << "the dialog is the new target's";
}

TEST_F(SipCallOut, TheCalleesHoldIsAnsweredReceiveOnlyAndReported) {
    peers::sipp_peer sipp(scenario("callee_holds.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_RINGING) << sipp.output();
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CONNECTED);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_PEER_MEDIA_CHANGED) << sipp.trace();
    const auto answers = sipp.received("SIP/2.0 200");
    ASSERT_EQ(answers.size(), 1u) << sipp.trace();
    EXPECT_TRUE(has(answers[0], "a=recvonly")) << answers[0];
    EXPECT_TRUE(has(answers[0], "CSeq: 1 INVITE")) << "the callee's own CSeq";
    EXPECT_TRUE(api.get_session_flag(handle)) << "on hold";
    hang_up_and_finish(handle, sipp);
}

TEST_F(SipCallOut, AnAnswerToTheCalleesReInviteThatIsNeverAcknowledgedEndsTheCallWithReasonSix) {
    peers::sipp_peer sipp(scenario("callee_holds_never_acked.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_RINGING) << sipp.output();
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CONNECTED);
    ASSERT_TRUE(pump([&] { return !sipp.received("SIP/2.0 200").empty(); })) << sipp.trace();
    clock.advance(9s);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CLOSED) << sipp.trace();
    EXPECT_EQ(end_reason(handle), 6);
    hang_up_and_finish(handle, sipp);
    EXPECT_EQ(sipp.received("BYE").size(), 1u) << sipp.trace();
}

// A transfer of the connected call to carol: the REFER in the dialog; then, by the scenario, the
// transferee's acceptance and its own BYE, or its refusal and our resuming re-INVITE.
void SipCallOut::transfer_case(const char* name, bool accepted) {
    peers::sipp_peer sipp(scenario(name), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_RINGING) << sipp.output();
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CONNECTED);
    EXPECT_TRUE(api.transfer(handle, nullptr)) << "a null target does nothing";
    EXPECT_TRUE(api.transfer(handle, "sip:carol@example.org"));
    ASSERT_TRUE(pump([&] { return sipp.received("REFER").size() == 1; })) << sipp.trace();
    const std::string refer = sipp.received("REFER")[0];
    EXPECT_TRUE(has(refer, "REFER sip:100@127.0.0.1:" + std::to_string(sipp.port()) + " SIP/2.0"));
    EXPECT_TRUE(has(refer, "CSeq: 2 REFER"));
    EXPECT_TRUE(has(refer, "Refer-To: \"\"<sip:carol@example.org>")) << refer;
    EXPECT_TRUE(has(refer, "Referred-By: \"alice\"<sip:alice@")) << refer;
    EXPECT_TRUE(has(refer, ";tag=callee")) << "in the dialog";
    if (accepted) {
        // The transferee ends the call itself; this side reports nothing more: our answer to its BYE
        // goes out where an event would have been posted.
        ASSERT_TRUE(pump([&] { return !sipp.received("SIP/2.0 200").empty(); })) << sipp.trace();
        EXPECT_EQ(posted_kind(), -1);
        EXPECT_EQ(end_reason(handle), 0);
        EXPECT_EQ(sipp.received("INVITE").size(), 1u) << "no resuming re-INVITE";
    } else {
        EXPECT_EQ(next_kind(), sipua::SIP_EVENT_TRANSFER_FAILED) << sipp.trace();
        EXPECT_EQ(next_kind(), sipua::SIP_EVENT_MEDIA_CHANGED) << sipp.trace();
        const auto invites = sipp.received("INVITE");
        ASSERT_EQ(invites.size(), 2u) << sipp.trace();
        EXPECT_TRUE(has(invites[1], "CSeq: 3 INVITE"));
        EXPECT_TRUE(has(invites[1], "a=sendrecv")) << "resumed, not held: " << invites[1];
        EXPECT_FALSE(api.get_session_flag(handle));
    }
    hang_up_and_finish(handle, sipp);
    EXPECT_FALSE(api.transfer(handle, "carol")) << "a call that is gone";
}

// The callee repeats its answer to our INVITE (our ACK was lost) while another exchange of the
// dialog is pending: the repeat is acknowledged again and changes nothing else.
TEST_F(SipCallOut, ARepeatedAnswerWhileWeAnswerTheCalleesReInviteIsOnlyAcknowledged) {
    peers::sipp_peer sipp(scenario("callee_holds_repeats_answer.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_RINGING) << sipp.output();
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CONNECTED);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_PEER_MEDIA_CHANGED) << sipp.trace();
    EXPECT_TRUE(api.get_session_flag(handle)) << "on hold";
    EXPECT_EQ(sipp.received("ACK").size(), 2u) << sipp.trace();
    EXPECT_TRUE(sipp.received("BYE").empty()) << sipp.trace();
    hang_up_and_finish(handle, sipp);
    EXPECT_EQ(sipp.received("BYE").size(), 1u) << sipp.trace();
}

TEST_F(SipCallOut, ARepeatedAnswerWhileOurTransferIsPendingLeavesTheTransferToItsAnswer) {
    peers::sipp_peer sipp(scenario("callee_repeats_answer_during_transfer.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_RINGING) << sipp.output();
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CONNECTED);
    EXPECT_TRUE(api.transfer(handle, "sip:carol@example.org"));
    // The refusal that follows the repeat is told, not a second "connected", and resumes the call.
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_TRANSFER_FAILED) << sipp.trace();
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_MEDIA_CHANGED) << sipp.trace();
    // The first answer's, its repeat's and the resuming re-INVITE's; the last goes out once the
    // re-INVITE's answer is told, so it may still be on its way to sipp.
    ASSERT_TRUE(wait_for([&] { return sipp.received("ACK").size() >= 3; }, std::chrono::seconds(20)))
        << sipp.trace();
    const auto acks = sipp.received("ACK");
    ASSERT_EQ(acks.size(), 3u) << sipp.trace();
    EXPECT_TRUE(has(acks[1], "CSeq: 1 ACK")) << "the repeat acknowledged: " << acks[1];
    const auto invites = sipp.received("INVITE");
    ASSERT_EQ(invites.size(), 2u) << sipp.trace();
    EXPECT_TRUE(has(invites[1], "a=sendrecv")) << invites[1];
    hang_up_and_finish(handle, sipp);
    EXPECT_EQ(sipp.received("BYE").size(), 1u) << sipp.trace();
}

TEST_F(SipCallOut, AnAcceptedTransferEndsTheCallHere) {
    transfer_case("callee_refer_accepted.xml", true);
}

TEST_F(SipCallOut, ARefusedTransferIsReportedAndTheCallResumed) {
    transfer_case("callee_refer_refused.xml", false);
}

}  // namespace
