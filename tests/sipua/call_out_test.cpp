// Outgoing calls against Debian's sipp as the called side (it also grants the registration the
// call goes out on): ringing, answer, our ACK and BYE; busy; silence; a challenge; a 181.

#include <gtest/gtest.h>
#include <string>

#include "peers/sipp_peer.h"
#include "python_digest.h"
#include "sipua/sip_api_impl.h"
#include "winport/clock.h"

namespace {

using namespace std::chrono_literals;

std::string scenario(const char* name) {
    return std::string(SIPP_SCENARIOS) + "/" + name;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class SipCallOut : public ::testing::Test {
protected:
    void SetUp() override {
        const sipua::sip_start_config config{0, nullptr};
        ASSERT_TRUE(api.start(&config));
    }
    void TearDown() override { api.stop(); }

    // Registers alice at sipp (a scenario run of its own) and dials 100 on that line.
    uint32_t call(peers::sipp_peer& sipp) {
        const sipua::sip_account account{"alice", "s3cret", 0, 0, "127.0.0.1", sipp.port(), 60};
        const uint32_t line = api.register_account(&account);
        EXPECT_NE(line, 0u);
        sipua::sip_event event{};
        EXPECT_TRUE(next_event(event)) << sipp.output();
        EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTERED);
        return api.dial(line, "100", 1);
    }
    template <typename Condition>
    bool pump(Condition condition, std::chrono::milliseconds limit = 3000ms) {
        for (auto passed = 0ms; passed < limit; passed += 10ms) {
            if (condition()) return true;
            clock.advance(10ms);
            std::this_thread::sleep_for(2ms);
        }
        return condition();
    }
    bool next_event(sipua::sip_event& event, std::chrono::milliseconds limit = 3000ms) {
        return pump([&] { return api.get_event(&event, 0); }, limit);
    }
    // The next event's kind, -1 when none came.
    int next_kind(std::chrono::milliseconds limit = 3000ms) {
        sipua::sip_event event{};
        return next_event(event, limit) ? event.kind : -1;
    }
    int32_t end_reason(uint32_t call) {
        int32_t value = -1;
        api.get_session_value(call, &value);
        return value;
    }
    // The call's session is gone once it was hung up and its exchange ended.
    bool gone(uint32_t call) {
        return pump([&] { return api.get_session_info(call) == nullptr; }, 8000ms);
    }

    winport::ManualClock clock;
    winport::ScopedClock scope{clock};
    sipua::sip_api_impl api;
    const std::vector<std::string> two_runs = {"-m", "2"};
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

    EXPECT_TRUE(api.hangup(handle));
    ASSERT_TRUE(pump([&] { return sipp.received("BYE").size() == 1; })) << sipp.trace();
    EXPECT_TRUE(has(sipp.received("BYE")[0], ";tag=callee"));
    EXPECT_TRUE(gone(handle));
    EXPECT_EQ(sipp.wait_exit(3000ms), 0) << sipp.output();
}

TEST_F(SipCallOut, BusyEndsWithReasonTwoAndIsAcknowledged) {
    peers::sipp_peer sipp(scenario("callee_busy.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CLOSED) << sipp.output();
    EXPECT_EQ(end_reason(handle), 2);
    ASSERT_TRUE(pump([&] { return sipp.received("ACK").size() == 1; })) << sipp.trace();
    EXPECT_TRUE(api.hangup(handle));
    EXPECT_TRUE(gone(handle));
    EXPECT_EQ(sipp.wait_exit(3000ms), 0) << sipp.output();
}

TEST_F(SipCallOut, SilenceGivesACancelAndReasonFive) {
    peers::sipp_peer sipp(scenario("callee_silent.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(10000ms), sipua::SIP_EVENT_CLOSED) << sipp.output();
    EXPECT_EQ(end_reason(handle), 5);
    ASSERT_TRUE(pump([&] { return sipp.received("CANCEL").size() == 1; })) << sipp.trace();
    EXPECT_GE(sipp.received("INVITE").size(), 5u) << "retransmitted while waiting";
    EXPECT_TRUE(api.hangup(handle));
    EXPECT_TRUE(gone(handle));
    EXPECT_EQ(sipp.wait_exit(3000ms), 0) << sipp.output();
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
    EXPECT_TRUE(api.hangup(handle));
    EXPECT_TRUE(gone(handle));
    EXPECT_EQ(sipp.wait_exit(3000ms), 0) << sipp.output();
}

TEST_F(SipCallOut, A181IsNoEndAndTheLaterAnswerConnects) {
    peers::sipp_peer sipp(scenario("callee_forwards.xml"), "", two_runs);
    const uint32_t handle = call(sipp);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(next_kind(), sipua::SIP_EVENT_CONNECTED) << sipp.output();
    EXPECT_EQ(end_reason(handle), 0);
    EXPECT_TRUE(api.hangup(handle));
    EXPECT_TRUE(gone(handle));
    EXPECT_EQ(sipp.wait_exit(3000ms), 0) << sipp.output();
}

}  // namespace
