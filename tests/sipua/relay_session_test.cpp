// Two RTP sessions gathering through Debian's coturn (relaying from 127.0.0.3, so that relayed
// and host addresses differ on the loopback): the relayed and server-reflexive addresses in the
// description, audio through the relay with route policy 2, and no allocation with policy 1.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "media_test_support.h"
#include "relay_server.h"
#include "scoped_host_addresses.h"
#include "sipua/play.h"
#include "sipua/rtp_session_impl.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace sipua {
namespace {

using namespace std::chrono_literals;

struct one_codec final : if_codec_enumerator {
    int enumerate(int kind, const codec_record* out[100]) override {
        if (kind != codec_kind_audio) return 0;
        out[0] = &pcmu_record;
        return 1;
    }
};

std::vector<std::string> address_texts(const sip_sdp_stream& stream) {
    std::vector<std::string> out;
    for (size_t i = 0; i < stream.address_count(); ++i)
        out.push_back(std::string(stream.address(i).text.c_str()) + ":" + std::to_string(stream.address(i).rtp_port));
    return out;
}

class RelaySession : public ::testing::Test {
protected:
    RelaySession() {
        one_codec enumerator;
        codecs.fill(enumerator);
    }

    void start_relay() {
        std::string error;
        ASSERT_TRUE(relay.start(0, folder / "relay", {{"alice", "a-pass"}, {"bob", "b-pass"}}, error, "127.0.0.3"))
            << error;
    }
    // Gathers until the addresses are final, within two seconds.
    static bool gathered(rtp_session_impl& session) {
        return wait_for([&] { return session.gather() == 1; }, 2000ms);
    }

    const ScopedHostAddresses hosts{ScopedHostAddresses::loopback};
    TempFolder folder;
    devservice::RelayServer relay;
    codec_registry codecs;
    rtp_session_impl alice{codecs};
    rtp_session_impl bob{codecs};
};

TEST_F(RelaySession, PolicyTwoCarriesTheAudioThroughTheRelay) {
    start_relay();
    const sock_address server = sock_address::loopback(false, relay.port());
    alice.set_relay_server(server, "alice", "a-pass", 2, 2);
    bob.set_relay_server(server, "bob", "b-pass", 2, 2);
    ASSERT_TRUE(gathered(alice)) << relay.log();
    ASSERT_TRUE(gathered(bob)) << relay.log();
    const sock_address relayed = alice.relayed_address();
    ASSERT_EQ(relayed.family(), AF_INET) << relay.log();
    const sip_media_pair& offer = alice.build_local_description();
    char relayed_text[64];
    path_text(relayed, relayed_text, sizeof relayed_text);
    EXPECT_EQ(address_texts(*offer.audio),
              (std::vector<std::string>{relayed_text, "127.0.0.1:" + std::to_string(alice.port())}))
        << "relayed first, then the server-reflexive address, which is the host's here";
    EXPECT_EQ(std::string(relayed_text).rfind("127.0.0.3:", 0), 0u);

    ASSERT_TRUE(bob.set_remote_description(offer));
    const sip_media_pair& answer = bob.build_local_description();
    ASSERT_TRUE(alice.set_remote_description(answer));
    ASSERT_TRUE(alice.start(rtp_start_receive | rtp_start_checks | rtp_start_controlling));
    ASSERT_TRUE(bob.start(rtp_start_receive | rtp_start_checks));
    ASSERT_TRUE(wait_for([&] { return alice.media_started() && bob.media_started(); }, 3000ms));
    EXPECT_TRUE(addresses_equal(alice.selected_audio_path(), server)) << "alice sends through her relay";

    media_format format{};
    format_buffer buffer{&format, sizeof format};
    ASSERT_TRUE(alice.audio_writer()->get_format(buffer));
    std::vector<int> received;
    const auto take = [&] {
        while (if_media_sample* got = bob.audio_reader()->pop()) {
            received.push_back(got->data()[0]);
            got->release();
        }
    };
    for (uint64_t i = 0; i < 100 && (received.empty() || received.back() < 99); ++i) {
        media_sample* sample = media_sample::create(media_kind::audio, format,
                                                    std::vector<uint8_t>(160, uint8_t(i)).data(), 160, i * 160, 0);
        while (!alice.audio_writer()->push(sample)) alice.audio_writer()->wait(20);
        sample->release();
        std::this_thread::sleep_for(5ms);
        take();
    }
    EXPECT_TRUE(wait_for([&] {
        take();
        return !received.empty() && received.back() == 99;
    }, 3000ms)) << received.size() << " frames arrived";
    EXPECT_GT(received.size(), 50u) << "the frames sent once the channels were bound";
    EXPECT_EQ(relay.allocations(), 2u);
}

TEST_F(RelaySession, PolicyOneAllocatesNothing) {
    start_relay();
    alice.set_relay_server(sock_address::loopback(false, relay.port()), "alice", "a-pass", 1, 1);
    ASSERT_TRUE(gathered(alice));
    EXPECT_EQ(alice.relayed_address().family(), 0);
    const sip_media_pair& offer = alice.build_local_description();
    EXPECT_EQ(address_texts(*offer.audio), (std::vector<std::string>{"127.0.0.1:" + std::to_string(alice.port())}));
    EXPECT_EQ(relay.allocations(), 0u);
    EXPECT_EQ(relay.log().find("ALLOCATE"), std::string::npos) << "not even asked";
}

}  // namespace
}  // namespace sipua
