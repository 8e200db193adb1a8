// Two of our agents, each registered at Debian's kamailio, call each other through it.

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "call_test_support.h"
#include "h264_pattern.h"
#include "hang_guard.h"
#include "sipua/media_sample.h"
#include "sipua/rtp_queues.h"
#include "sipua/rtp_session.h"
#include "sipua/sip_api_impl.h"
#include "temp_folder.h"
#include "relay_server.h"
#include "scoped_host_addresses.h"
#include "sipua/rtp_session_impl.h"
#include "voip_registrar.h"
#include "wait_for.h"

namespace {

using namespace std::chrono_literals;

// One user agent with its line at the registrar.
struct Agent {
    sipua::sip_api_impl api;
    uint32_t line = 0;

    // The next event of any handle, waiting up to `limit`.
    bool next_event(sipua::sip_event& event, std::chrono::milliseconds limit = 5000ms) {
        return wait_for([&] { return api.get_event(&event, 50); }, limit);
    }
    // The handle of the next event, which must be of `kind`; 0 when none came.
    uint32_t expect_event(int kind, std::chrono::milliseconds limit = 5000ms) {
        return handle_of_event([&](sipua::sip_event& event) { return next_event(event, limit); }, kind);
    }
    int32_t end_reason(uint32_t call) { return ::end_reason(api, call); }
    // The codec the call's media session sends with, 0 when it has none yet.
    uint32_t send_codec(uint32_t call) {
        sipua::if_rtp_session* media = api.get_stream_stats(call);
        if (media == nullptr || media->audio_writer() == nullptr) return 0;
        sipua::media_format format{};
        sipua::format_buffer buffer{&format, sizeof format};
        return media->audio_writer()->get_format(buffer) ? format.codec_id : 0;
    }
};

constexpr uint32_t pcmu_id = 0x50434D55;

class SipKamailioCall : public ::testing::Test {
protected:
    // The test's play library offers PCMU and PCMA.
    static void SetUpTestSuite() { load_play_stub(); }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(registrar.start(0, folder_ / "registrar", error)) << error << registrar.output();
        register_agent(alice, "alice");
        register_agent(bob, "bob");
    }
    void TearDown() override {
        alice.api.stop();
        bob.api.stop();
        registrar.stop();
    }
    void register_agent(Agent& agent, const char* user) {
        const sipua::sip_start_config config{0, nullptr};
        ASSERT_TRUE(agent.api.start(&config));
        ASSERT_TRUE(registrar.set_password(user, "pw-" + std::string(user)));
        const std::string password = "pw-" + std::string(user);
        const sipua::sip_account account{user, password.c_str(), 0, 0, "127.0.0.1", registrar.port(), 300};
        agent.line = agent.api.register_account(&account);
        ASSERT_NE(agent.line, 0u);
        ASSERT_EQ(agent.expect_event(sipua::SIP_EVENT_REGISTERED), agent.line) << registrar.output();
    }
    // One side hangs up the call (`out` at alice, `in` at bob); the other hears it end with
    // `reason`, `ended` looks at it then, and both let it go.
    void end_from_one_side(bool caller_hangs_up, uint32_t out, uint32_t in, int32_t reason,
                           const std::function<void()>& ended = {}) {
        Agent& ending = caller_hangs_up ? alice : bob;
        Agent& other = caller_hangs_up ? bob : alice;
        const uint32_t ending_call = caller_hangs_up ? out : in;
        const uint32_t other_call = caller_hangs_up ? in : out;
        EXPECT_TRUE(ending.api.hangup(ending_call));
        EXPECT_EQ(other.expect_event(sipua::SIP_EVENT_CLOSED), other_call) << registrar.output();
        EXPECT_EQ(other.end_reason(other_call), reason);
        if (ended) ended();
        EXPECT_TRUE(other.api.hangup(other_call));
        EXPECT_TRUE(wait_for([&] { return ending.api.get_session_info(ending_call) == nullptr; }, 5000ms));
    }

    // Alice calls bob with `media` (1 voice, 3 video), bob answers; both sides' call handles.
    void connect(uint32_t& out, uint32_t& in, int media = 1) {
        out = alice.api.dial(alice.line, "bob", media);
        ASSERT_NE(out, 0u);
        in = bob.expect_event(sipua::SIP_EVENT_INCOMING);
        ASSERT_NE(in, 0u) << registrar.output();
        sipua::sip_line_info line{};
        ASSERT_TRUE(bob.api.get_line(in, &line));
        EXPECT_STREQ(line.from_user, "alice");
        EXPECT_EQ(alice.expect_event(sipua::SIP_EVENT_RINGING), out) << registrar.output();
        ASSERT_TRUE(bob.api.answer(in));
        EXPECT_EQ(alice.expect_event(sipua::SIP_EVENT_CONNECTED), out) << registrar.output();
        EXPECT_EQ(bob.expect_event(sipua::SIP_EVENT_CONNECTED), in) << registrar.output();
    }

    TempFolder folder_;
    devservice::VoipRegistrar registrar;
    Agent alice;
    Agent bob;
};

TEST_F(SipKamailioCall, AnAnsweredCallNegotiatesPCMUAndEitherSideEndsIt) {
    for (const bool caller_hangs_up : {true, false}) {
        SCOPED_TRACE(caller_hangs_up ? "the caller hangs up" : "the called side hangs up");
        uint32_t out = 0;
        uint32_t in = 0;
        connect(out, in);
        EXPECT_TRUE(wait_for([&] { return alice.send_codec(out) == pcmu_id; }));
        EXPECT_TRUE(wait_for([&] { return bob.send_codec(in) == pcmu_id; }));
        end_from_one_side(caller_hangs_up, out, in, 3);  // ended by the peer's BYE
    }
}

TEST_F(SipKamailioCall, OurHoldReachesThePeerAndSetsTheFlag) {
    uint32_t out = 0;
    uint32_t in = 0;
    connect(out, in);
    EXPECT_TRUE(alice.api.change_media_mode(out, 1));
    EXPECT_EQ(bob.expect_event(sipua::SIP_EVENT_PEER_MEDIA_CHANGED), in) << registrar.output();
    EXPECT_TRUE(wait_for([&] { return alice.api.get_session_flag(out); })) << "on hold";
    EXPECT_TRUE(alice.api.hangup(out));
    EXPECT_EQ(bob.expect_event(sipua::SIP_EVENT_CLOSED), in);
    EXPECT_TRUE(bob.api.hangup(in));
}

// A ringing call ended through the proxy by either side: the caller's hang-up cancels it at the
// called side; the called side's turns it down (its hang-up answers 486), which the caller hears
// as busy, not as a call that timed out.
TEST_F(SipKamailioCall, ARingingCallEndedByEitherSideEndsWithItsReasonThroughTheProxy) {
    for (const bool caller_hangs_up : {true, false}) {
        SCOPED_TRACE(caller_hangs_up ? "the caller hangs up" : "the called side rejects");
        const uint32_t out = alice.api.dial(alice.line, "bob", 1);
        ASSERT_NE(out, 0u);
        const uint32_t in = bob.expect_event(sipua::SIP_EVENT_INCOMING);
        ASSERT_NE(in, 0u) << registrar.output();
        EXPECT_EQ(alice.expect_event(sipua::SIP_EVENT_RINGING), out);
        // Cancelled, or turned down with the callee's 486.
        end_from_one_side(caller_hangs_up, out, in, caller_hangs_up ? 3 : 2, [&] {
            if (caller_hangs_up) return;
            sipua::sip_status status{};
            ASSERT_TRUE(alice.api.get_line_respond(out, &status));
            EXPECT_EQ(status.code, 486) << "the callee's answer";
        });
    }
}

TEST_F(SipKamailioCall, ACallToNobodyRegisteredFails) {
    const uint32_t out = alice.api.dial(alice.line, "carol", 1);
    ASSERT_NE(out, 0u);
    EXPECT_EQ(alice.expect_event(sipua::SIP_EVENT_CLOSED), out) << registrar.output();
    EXPECT_EQ(alice.end_reason(out), 1) << "kamailio's 404";
    EXPECT_TRUE(alice.api.hangup(out));
}

// A video call negotiates the AVS stream on both sides and carries the access units of an
// H.264 stream that Debian's ffmpeg encoded, unchanged, from alice to bob.
TEST_F(SipKamailioCall, AVideoCallNegotiatesQelAvsAndCarriesH264AccessUnitsUnchanged) {
    uint32_t out = 0;
    uint32_t in = 0;
    connect(out, in, 3);
    auto* sending = dynamic_cast<sipua::rtp_session_impl*>(alice.api.get_stream_stats(out));
    auto* receiving = dynamic_cast<sipua::rtp_session_impl*>(bob.api.get_stream_stats(in));
    ASSERT_NE(sending, nullptr);
    ASSERT_NE(receiving, nullptr);
    ASSERT_TRUE(wait_for([&] { return sending->media_started() && receiving->media_started(); }));
    EXPECT_TRUE(sending->avs_mode());
    EXPECT_TRUE(receiving->avs_mode());
    sipua::media_format format{};
    sipua::format_buffer buffer{&format, sizeof format};
    ASSERT_TRUE(sending->video_writer()->get_format(buffer));
    EXPECT_EQ(format.codec_id, 0x48323634u) << "the capture is asked for H.264";

    const std::vector<std::vector<uint8_t>> units = sipua::encoded_pattern(folder_.path(), "640x480", 12);
    ASSERT_EQ(units.size(), 12u);
    const sipua::media_format vga{0x48323634, 640, 480};
    for (const std::vector<uint8_t>& unit : units) {
        sipua::media_sample* sample = sipua::media_sample::create(sipua::media_kind::video, vga, unit.data(),
                                                                  uint32_t(unit.size()), 0, 0);
        while (!sending->video_writer()->push(sample)) sending->video_writer()->wait(20);
        sample->release();
    }
    std::vector<std::vector<uint8_t>> got;
    EXPECT_TRUE(wait_for([&] {
        while (sipua::if_media_sample* sample = receiving->video_reader()->pop()) {
            got.emplace_back(sample->data(), sample->data() + sample->size());
            sample->release();
        }
        return got.size() >= units.size();
    }, 5000ms));
    EXPECT_EQ(got, units);
    EXPECT_TRUE(alice.api.hangup(out));
    EXPECT_EQ(bob.expect_event(sipua::SIP_EVENT_CLOSED), in);
    EXPECT_TRUE(bob.api.hangup(in));
}

// Both agents are given Debian's coturn (relaying from 127.0.0.3, the hosts on 127.0.0.1). Under
// audio route policy 2 each allocates and alice's frames reach bob through the relay; under
// policy 1 for both media nobody allocates and the frames go straight.
TEST_F(SipKamailioCall, PolicyTwoCarriesTheAudioThroughTheRelayAndPolicyOneAllocatesNothing) {
    const ScopedHostAddresses hosts(ScopedHostAddresses::loopback);
    for (const uint16_t policy : {2, 1}) {
        SCOPED_TRACE("route policy " + std::to_string(policy));
        devservice::RelayServer relay;
        std::string error;
        ASSERT_TRUE(relay.start(0, folder_ / ("relay" + std::to_string(policy)), {{"alice", "a"}, {"bob", "b"}},
                                error, "127.0.0.3"))
            << error;
        for (auto [agent, user, password] : {std::tuple{&alice, "alice", "a"}, std::tuple{&bob, "bob", "b"}}) {
            auto* config = static_cast<sipua::if_sip_config*>(agent->api.query(sipua::sip_config_query_id));
            ASSERT_NE(config, nullptr);
            // Policy 1 on both media asks no allocation; video keeps the default 3 beside audio's 2.
            const uint16_t video_policy = policy == 1 ? 1 : 3;
            const sipua::sip_relay_config settings{"127.0.0.1", relay.port(), user, password, video_policy, policy};
            config->set_turn_server(&settings);
        }
        uint32_t out = 0;
        uint32_t in = 0;
        connect(out, in);
        auto* sending = dynamic_cast<sipua::rtp_session_impl*>(alice.api.get_stream_stats(out));
        sipua::if_rtp_session* receiving = bob.api.get_stream_stats(in);
        ASSERT_NE(sending, nullptr);
        ASSERT_NE(receiving, nullptr);
        EXPECT_TRUE(wait_for([&] { return sending->media_started(); }));
        EXPECT_EQ(sending->selected_audio_path().port() == relay.port(), policy == 2)
            << "alice sends to her relay only under policy 2";

        sipua::media_format format{};
        sipua::format_buffer buffer{&format, sizeof format};
        ASSERT_TRUE(sending->audio_writer()->get_format(buffer));
        // A frame every 10 ms, as a call sends them, until 20 came through: a busy relay may pass the
        // first ones late.
        size_t received = 0;
        uint64_t sent = 0;
        EXPECT_TRUE(hang_guard::poll_until(
            [&] {
                while (sipua::if_media_sample* got = receiving->audio_reader()->pop()) {
                    ++received;
                    got->release();
                }
                if (received >= 20) return true;
                sipua::media_sample* sample = sipua::media_sample::create(
                    sipua::media_kind::audio, format, std::vector<uint8_t>(160, uint8_t(sent)).data(), 160,
                    sent * 160, 0);
                ++sent;
                sending->audio_writer()->push(sample);
                sample->release();
                return false;
            },
            2000ms, 10ms))
            << received << " frames came through; " << relay.log();
        EXPECT_EQ(relay.allocations(), policy == 2 ? 2u : 0u) << relay.log();
        EXPECT_TRUE(alice.api.hangup(out));
        EXPECT_EQ(bob.expect_event(sipua::SIP_EVENT_CLOSED), in);
        EXPECT_TRUE(bob.api.hangup(in));
        EXPECT_TRUE(wait_for([&] { return alice.api.get_session_info(out) == nullptr; }, 5000ms));
    }
}

}  // namespace
