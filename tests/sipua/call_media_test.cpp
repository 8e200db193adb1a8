// A call's media against Debian's sipp as the called side, run with -rtp_echo: what arrives at its
// media port goes back to the sender, so the audio our call sends must come back to it.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "call_test_support.h"
#include "peers/sipp_peer.h"
#include "sipp_agent_fixture.h"
#include "sipua/media_sample.h"
#include "sipua/rtp_queues.h"
#include "sipua/rtp_session.h"
#include "sipua/rtp_session_impl.h"
#include "voip_registrar.h"

namespace {

using namespace std::chrono_literals;

class SipCallMedia : public SippAgent {
protected:
    // The test's play library offers PCMU and PCMA.
    static void SetUpTestSuite() { load_play_stub(); }
    // Registers alice at sipp and dials 100; the call's handle once connected, 0 otherwise.
    uint32_t connected_call(peers::sipp_peer& sipp) {
        const sipua::sip_account account{"alice", "s3cret", 0, 0, "127.0.0.1", sipp.port(), 60};
        const uint32_t line = api.register_account(&account);
        sipua::sip_event event{};
        if (line == 0 || !taken_event(event) || event.kind != sipua::SIP_EVENT_REGISTERED) return 0;
        const uint32_t call = api.dial(line, "100", 1);
        const bool connected =
            pump([&] { return api.get_event(&event, 0) && event.kind == sipua::SIP_EVENT_CONNECTED; });
        return connected ? call : 0;
    }
};

TEST_F(SipCallMedia, TheAudioWeSendComesBackFromTheEcho) {
    const std::string media_port = std::to_string(devservice::free_udp_port());
    peers::sipp_peer sipp(scenario("callee_echoes.xml"), "", {"-m", "2", "-rtp_echo", "-mp", media_port});
    ASSERT_TRUE(sipp.started());
    const uint32_t call = connected_call(sipp);
    ASSERT_NE(call, 0u) << sipp.output();
    sipua::if_rtp_session* media = api.get_stream_stats(call);
    ASSERT_NE(media, nullptr);

    sipua::media_format format{};
    sipua::format_buffer buffer{&format, sizeof format};
    ASSERT_TRUE(pump([&] { return media->audio_writer()->get_format(buffer) && format.codec_id != 0; }))
        << "a send codec was negotiated";
    std::vector<uint8_t> sent;
    std::vector<uint8_t> received;
    const auto take_received = [&] {
        while (sipua::if_media_sample* got = media->audio_reader()->pop()) {
            received.insert(received.end(), got->data(), got->data() + got->size());
            got->release();
        }
    };
    for (uint64_t frame = 0; frame < 40; ++frame) {
        std::vector<uint8_t> payload(160);
        for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(frame * 7 + i);
        sipua::media_sample* sample = sipua::media_sample::create(sipua::media_kind::audio, format,
                                                                  payload.data(), 160, frame * 160, 0);
        // The writer takes a frame once the clock has paced the one before out.
        EXPECT_TRUE(run_clock_until([&] { return media->audio_writer()->push(sample); }, 3000ms)) << "frame " << frame;
        sample->release();
        sent.insert(sent.end(), payload.begin(), payload.end());
        run_clock_for(20ms);
        take_received();
    }
    // The echo's frames leave the reader as the clock plays them out.
    EXPECT_TRUE(run_clock_until(
        [&] {
            take_received();
            return received.size() >= sent.size();
        },
        3000ms))
        << received.size()
        << " of " << sent.size() << " bytes came back";
    EXPECT_EQ(received, sent);
    EXPECT_TRUE(api.hangup(call));
    EXPECT_TRUE(pump([&] { return sipp.wait_exit(0ms) == 0; })) << sipp.output();
}

TEST_F(SipCallMedia, A183WithADescriptionStartsEarlyMediaThatIsReceived) {
    peers::sipp_peer sipp(scenario("callee_early_media.xml"), "", {"-m", "2"});
    ASSERT_TRUE(sipp.started());
    const sipua::sip_account account{"alice", "s3cret", 0, 0, "127.0.0.1", sipp.port(), 60};
    const uint32_t line = api.register_account(&account);
    sipua::sip_event event{};
    ASSERT_TRUE(taken_event(event) && event.kind == sipua::SIP_EVENT_REGISTERED) << sipp.output();
    const uint32_t call = api.dial(line, "100", 1);
    ASSERT_TRUE(taken_event(event) && event.kind == sipua::SIP_EVENT_RINGING) << sipp.trace();
    auto* media = dynamic_cast<sipua::rtp_session_impl*>(api.get_stream_stats(call));
    ASSERT_NE(media, nullptr);

    // PCMU frames from the address the 183 described, while the call still rings: sipp answers
    // 1.5 s of real time later, however late the media started on a loaded machine.
    const int handle = socket(AF_INET, SOCK_DGRAM, 0);
    const sipua::sock_address to = sipua::sock_address::loopback(false, media->port());
    size_t frames = 0;
    bool answered = false;
    for (uint16_t sequence = 1; sequence <= 2000 && frames == 0 && !answered; ++sequence) {
        std::vector<uint8_t> packet = {0x80, 0x00, uint8_t(sequence >> 8), uint8_t(sequence), 0, 0,
                                       uint8_t(sequence >> 8), uint8_t(sequence), 0x12, 0x34, 0x56, 0x78};
        packet.resize(12 + 160, 0xFF);
        sendto(handle, packet.data(), packet.size(), 0, &to.any, sizeof to.v4);
        run_clock_for(20ms);
        answered = api.get_event(&event, 0);
        while (sipua::if_media_sample* got = answered ? nullptr : media->audio_reader()->pop()) {
            ++frames;
            got->release();
        }
    }
    close(handle);
    EXPECT_GT(frames, 0u) << "early media is received before the answer";
    EXPECT_EQ(end_reason(api, call), 0);
    ASSERT_TRUE(answered || pump([&] { return api.get_event(&event, 0); })) << sipp.trace();
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_CONNECTED) << "the answer follows";
    EXPECT_TRUE(api.hangup(call));
    EXPECT_TRUE(pump([&] { return sipp.wait_exit(0ms) == 0; })) << sipp.output();
}

}  // namespace
