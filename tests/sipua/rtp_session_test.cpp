/*
 * Runs two complete sessions against each other over real loopback sockets. They gather addresses,
 * exchange descriptions as offer and answer, and start; their workers then check paths and carry
 * audio, digits and video. Because that happens in the background, the tests poll for a state with
 * a time limit instead of expecting it right after a call. Samples go in through one side's writer
 * queue and come out of the other side's reader queue.
 */
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "media_test_support.h"
#include "sipua/play.h"
#include "sipua/rtp_session_impl.h"
#include "wait_for.h"

namespace sipua {
namespace {

using namespace std::chrono_literals;

const codec_record pcma_record{0x50434D41, 8, "PCMA", 8000, nullptr, 1};

// The play library's audio codecs as the registry takes them.
struct two_codecs final : if_codec_enumerator {
    // Fills in pointers and returns how many. The video kind gets none, so the video format
    // offered in a later test does not come from this enumerator. The records are not members of
    // it, which matters because the enumerator is a local of the fixture's constructor.
    int enumerate(int kind, const codec_record* out[100]) override {
        if (kind != codec_kind_audio) return 0;
        out[0] = &pcmu_record;
        out[1] = &pcma_record;
        return 2;
    }
};

std::vector<std::string> address_texts(const sip_sdp_stream& stream) {
    std::vector<std::string> out;
    for (size_t i = 0; i < stream.address_count(); ++i) out.push_back(stream.address(i).text.c_str());
    return out;
}

// Two sessions on the loopback with host addresses 127.0.0.1 and 127.0.0.2, joined by their
// descriptions as an offer and an answer would join them.
class RtpSession : public ::testing::Test {
protected:
    // The members exist before this body runs, so both sessions were given the registry while it
    // was still empty. Filling it here is early enough because the descriptions are built later,
    // in the tests.
    RtpSession() {
        two_codecs enumerator;
        codecs.fill(enumerator);
        // The source is set on the class and not on one session, so it serves both sides and has
        // to be in place before gather. The destructor removes it again so that it does not leak
        // into other tests.
        rtp_session_impl::set_host_addresses_source([](sock_address out[2]) {
            out[0] = socket_address("127.0.0.1", 0);
            out[1] = socket_address("127.0.0.2", 0);
            return 2;
        });
    }
    ~RtpSession() override { rtp_session_impl::set_host_addresses_source(nullptr); }

    // The order matters: a side gathers before it describes itself, and the answerer takes the
    // offer before it builds its answer, which may name just what the offer has. Starting comes
    // last, once both know the other's addresses. gather returns 1 here although the source gives
    // two addresses.
    void join(uint32_t offerer_flags, uint32_t answerer_flags) {
        ASSERT_EQ(offerer.gather(), 1);
        ASSERT_EQ(answerer.gather(), 1);
        const sip_media_pair& offer = offerer.build_local_description();
        ASSERT_NE(offer.audio, nullptr);
        ASSERT_TRUE(answerer.set_remote_description(offer));
        const sip_media_pair& answer = answerer.build_local_description();
        ASSERT_TRUE(offerer.set_remote_description(answer));
        ASSERT_TRUE(offerer.start(offerer_flags));
        ASSERT_TRUE(answerer.start(answerer_flags));
    }

    codec_registry codecs;
    rtp_session_impl offerer{codecs};
    rtp_session_impl answerer{codecs};
};

TEST_F(RtpSession, TheLocalDescriptionOffersTheHostAddressesAndTheCodecsInCommon) {
    ASSERT_EQ(offerer.gather(), 1);
    const sip_media_pair& offer = offerer.build_local_description();
    ASSERT_NE(offer.audio, nullptr);
    // Video is left out unless set_media asks for it, as the video test does.
    EXPECT_EQ(offer.video, nullptr);
    EXPECT_EQ(address_texts(*offer.audio), (std::vector<std::string>{"127.0.0.1", "127.0.0.2"}));
    EXPECT_EQ(offer.audio->address(0).rtp_port, offerer.port());
    ASSERT_EQ(offer.audio->format_count(), 2u);
    EXPECT_STREQ(offer.audio->format_at(0).name.c_str(), "PCMU");

    // An answer keeps only what the offer names, with the offer's payload types.
    sip_sdp_stream remote;
    // The offer names PCMA under payload type 97 instead of its usual 8, so the match has to go by
    // name.
    remote.add_address(AF_INET, "127.0.0.9", 7000, false);
    remote.set_format(97, "PCMA", 8000, nullptr);
    sip_media_pair pair;
    pair.audio = &remote;
    // Here the remote description arrives before gather, the reverse of the order in join; an
    // answer can be built either way.
    ASSERT_TRUE(answerer.set_remote_description(pair));
    ASSERT_EQ(answerer.gather(), 1);
    const sip_media_pair& answer = answerer.build_local_description();
    ASSERT_EQ(answer.audio->format_count(), 1u);
    EXPECT_STREQ(answer.audio->format_at(0).name.c_str(), "PCMA");

    sip_sdp_stream empty;
    pair.audio = &empty;
    EXPECT_FALSE(answerer.set_remote_description(pair))
        << "a stream without addresses or formats is not taken";
}

TEST_F(RtpSession, PathsAreCheckedAndSelectedThenAudioAndDigitsReachTheFarEnd) {
    join(rtp_start_receive | rtp_start_checks | rtp_start_controlling, rtp_start_receive | rtp_start_checks);
    // Both sides have to be waited for, since each selects its path on its own and one may be
    // ready before the other.
    ASSERT_TRUE(wait_for([&] { return offerer.media_started() && answerer.media_started(); }, 5000ms));
    EXPECT_EQ(offerer.role(), uint32_t(ice_role_controlling));
    EXPECT_EQ(answerer.role(), uint32_t(ice_role_controlled));
    EXPECT_EQ(offerer.selected_audio_path().family(), AF_INET);
    // The selected path is the far end's address, so its port is the answerer's and not the
    // offerer's own.
    EXPECT_EQ(offerer.selected_audio_path().port(), answerer.port());

    // The negotiated format reaches the capture side; frames go out and arrive in order.
    media_format format{};
    format_buffer buffer{&format, sizeof format};
    ASSERT_TRUE(offerer.audio_writer()->get_format(buffer));
    EXPECT_EQ(format.codec_id, pcmu_record.codec_id);
    // Queued before any audio, so the digits go out in the place of the first frames.
    ASSERT_EQ(offerer.send_dtmf("1#", 2), 2u);
    std::vector<int> received;
    for (uint64_t i = 0; i < 40; ++i) {
        // All 160 bytes hold the frame's index, so one byte identifies it on arrival. A full queue
        // refuses the push; the writer then waits up to 20 ms for room and tries again with the
        // same sample.
        media_sample* sample = media_sample::create(
            media_kind::audio, format, std::vector<uint8_t>(160, uint8_t(i)).data(), 160, i * 160, 0);
        while (!offerer.audio_writer()->push(sample)) offerer.audio_writer()->wait(20);
        sample->release();
        std::this_thread::sleep_for(2ms);
        // The reader is drained while frames are still being sent, and each popped sample is
        // released here.
        while (if_media_sample* got = answerer.audio_reader()->pop()) {
            received.push_back(got->data()[0]);
            got->release();
        }
    }
    // Reading digits into a null buffer gives the number waiting and takes none, so the condition
    // can be repeated. It holds once both digits and the last frame, 39, have arrived.
    ASSERT_TRUE(wait_for([&] {
        while (if_media_sample* got = answerer.audio_reader()->pop()) {
            received.push_back(got->data()[0]);
            got->release();
        }
        return answerer.read_dtmf(nullptr, 0) == 2 && !received.empty() && received.back() == 39;
    }));
    char digits[4] = {};
    EXPECT_EQ(answerer.read_dtmf(digits, sizeof digits), 2u);
    EXPECT_EQ(std::string(digits, 2), "1#");
    // Digits take the place of audio packets, so fewer than 40 frames may arrive. The check is
    // therefore on their order and not on their number.
    EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
}

TEST_F(RtpSession, AVideoCallOfferingQelAvsCarriesWholeFramesOverTheReliableLine) {
    // Both sides must ask for video before the descriptions are built, or the offer would have no
    // video stream.
    offerer.set_media(true, true);
    answerer.set_media(true, true);
    ASSERT_EQ(offerer.gather(), 1);
    const sip_media_pair& offer = offerer.build_local_description();
    ASSERT_NE(offer.video, nullptr);
    ASSERT_GT(offer.video->format_count(), 0u);
    EXPECT_STREQ(offer.video->format_at(0).name.c_str(), "QEL-AVS") << "first in the video line";
    EXPECT_EQ(offer.video->format_at(0).payload_type, 122u);
    ASSERT_TRUE(answerer.set_remote_description(offer));
    ASSERT_EQ(answerer.gather(), 1);
    ASSERT_TRUE(offerer.set_remote_description(answerer.build_local_description()));
    ASSERT_TRUE(offerer.start(rtp_start_receive | rtp_start_checks | rtp_start_controlling));
    ASSERT_TRUE(answerer.start(rtp_start_receive | rtp_start_checks));
    ASSERT_TRUE(wait_for([&] { return offerer.media_started() && answerer.media_started(); }, 5000ms));
    EXPECT_TRUE(offerer.avs_mode());
    EXPECT_TRUE(answerer.avs_mode());

    media_format format{};
    format_buffer buffer{&format, sizeof format};
    ASSERT_TRUE(offerer.video_writer()->get_format(buffer));
    EXPECT_EQ(format.codec_id, 0x48323634u) << "the capture is asked for H.264";
    std::vector<std::vector<uint8_t>> sent, got;
    // The sizes run from a few hundred bytes to 60000, so both short frames and ones far beyond a
    // single network packet are covered.
    for (size_t size : {300u, 4000u, 9000u, 60000u, 1200u}) {
        std::vector<uint8_t> frame(size);
        // The pattern depends on position and size, so a mixed-up piece shows. The five sizes
        // start at different bytes: 300 begins with 44 and 4000 with 160, their remainders by 256.
        for (size_t i = 0; i < size; ++i) frame[i] = uint8_t(i * 13 + size);
        sent.push_back(frame);
        media_sample* sample = media_sample::create(media_kind::video, format, frame.data(), uint32_t(size), 0, 0);
        while (!offerer.video_writer()->push(sample)) offerer.video_writer()->wait(20);
        sample->release();
    }
    EXPECT_TRUE(wait_for([&] {
        while (if_media_sample* sample = answerer.video_reader()->pop()) {
            got.emplace_back(sample->data(), sample->data() + sample->size());
            sample->release();
        }
        return got.size() >= sent.size();
    }, 5000ms));
    // Strict equality: the same frames, whole, in the order sent and with none missing, which the
    // audio test does not ask for.
    EXPECT_EQ(got, sent);
    auto* stats = static_cast<if_rtp_stat*>(offerer.query(rtp_stat_query_id));
    ASSERT_NE(stats, nullptr);
    utcp_line_stats line{};
    // The figures appear some time after the traffic, so they are polled for; a window above zero
    // shows that they were filled in.
    EXPECT_TRUE(wait_for([&] { return stats->get_line_stats(&line) && line.window > 0; }, 2000ms))
        << "the line's figures are published";
    rtp_stat_info info{};
    EXPECT_TRUE(stats->get_stat_info(&info));
    EXPECT_FALSE(stats->get_line_stats(nullptr));
}

TEST_F(RtpSession, StartFlagOneReceivesButSendsNothing) {
    join(rtp_start_receive, rtp_start_receive);
    // PCMU frames sent to the offerer's port come out of its read queue: its worker has run since
    // the start and receives without a path, yet chose none and sends nothing.
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    const sock_address to = socket_address("127.0.0.1", offerer.port());
    uint16_t sequence = 0;
    // Each try sends a packet with a new sequence number and pops once. The worker may not have
    // read the datagram yet, so a try that finds nothing is followed by another until one comes
    // out.
    EXPECT_TRUE(wait_for([&] {
        // A bare RTP header: version 2, payload type 0 for PCMU, the sequence number high byte
        // first, timestamp 0 and a fixed source. The resize below adds 160 bytes of payload.
        std::vector<uint8_t> packet = {0x80, 0x00, uint8_t(sequence >> 8), uint8_t(sequence), 0, 0, 0, 0,
                                       0x12, 0x34, 0x56, 0x78};
        ++sequence;
        packet.resize(12 + 160, 0xFF);
        sendto(sender, packet.data(), packet.size(), 0, &to.any, sizeof to.v4);
        if_media_sample* got = offerer.audio_reader()->pop();
        if (got) got->release();
        return got != nullptr;
    })) << "received";
    close(sender);
    EXPECT_FALSE(offerer.media_started());
    // Family 0 stands for no selected path.
    EXPECT_EQ(offerer.selected_audio_path().family(), 0);
    media_sample* sample =
        media_sample::create(media_kind::audio, {}, std::vector<uint8_t>(160).data(), 160, 0, 0);
    EXPECT_FALSE(offerer.audio_writer()->push(sample)) << "no path: the send queue takes nothing";
    sample->release();
}

TEST_F(RtpSession, TwoControllingSidesSettleTheirRolesAndStillSelectAPath) {
    // Set before join, because the sessions start there and the values decide the conflict. In ICE
    // the larger tie-breaker keeps the controlling role, so the side with 9 stays and the side
    // with 5 gives way.
    offerer.set_tie_breaker_for_test(5);
    answerer.set_tie_breaker_for_test(9);
    const uint32_t flags = rtp_start_receive | rtp_start_checks | rtp_start_controlling;
    join(flags, flags);
    ASSERT_TRUE(wait_for([&] { return offerer.media_started() && answerer.media_started(); }, 5000ms));
    // Media can start before the conflict is settled, so the roles get a wait of their own.
    ASSERT_TRUE(wait_for([&] { return offerer.role() != answerer.role(); }));
    EXPECT_EQ(offerer.role(), uint32_t(ice_role_controlled));
    EXPECT_EQ(answerer.role(), uint32_t(ice_role_controlling));
}

}  // namespace
}  // namespace sipua
