// The SDP writer against golden bodies and the reader over a table of received bodies. The codec
// registry holds the test's play library's PCMU and PCMA.

#include "sipua/sdp.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>

#include "sipua/play_loader.h"
#include "sipua/sip_message.h"

namespace {

using namespace sipua;

// The loader is static, so the library it loads stays available to all tests of the suite. The
// reader needs those codecs to name payload types that come without an rtpmap line.
class SipSdp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static play_loader loader;
        ASSERT_TRUE(loader.load(PLAY_STUB_FOLDER));
    }
};

std::string write(const sip_media_pair& media, int32_t direction) {
    // The buffer starts uninitialised and is read as a C string, so the writer has to terminate it
    // even when it refuses and returns 0, as the last cases of the golden test expect.
    char body[sdp_body_size];
    const size_t length = sdp_write_session(media, body, direction);
    EXPECT_EQ(length, std::string(body).size());
    return body;
}

TEST_F(SipSdp, WriterGivesTheGoldenBodies) {
    sip_sdp_stream audio;
    audio.add_address(AF_INET, "10.0.0.1", 4000, false);
    // The last argument marks an RTCP port. It joins the entry of the same address, giving one
    // address with ports 4000 and 4001 and an a=rtcp line.
    audio.add_address(AF_INET, "10.0.0.1", 4001, true);
    audio.set_format(0, "PCMU", 8000, nullptr);
    audio.set_format(8, "PCMA", 8000, nullptr);
    // Payload type 101 for telephone events was never set on the stream: the writer adds it to
    // audio, and the video body below has none.
    const std::string tail =
        "m=audio 4000 RTP/AVP 0 8 101\r\na=rtcp:4001\r\na=rtpmap:0 PCMU/8000\r\n"
        "a=rtpmap:8 PCMA/8000\r\na=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-16\r\n";
    EXPECT_EQ(write({&audio, nullptr}, SDP_SENDRECV),
              "v=0\r\no=- 0 0 IN IP4 10.0.0.1\r\ns=conversation\r\nc=IN IP4 10.0.0.1\r\nt=0 0\r\n" + tail +
                  "a=sendrecv\r\n");
    EXPECT_EQ(write({&audio, nullptr}, SDP_SENDONLY),
              "v=0\r\no=- 0 0 IN IP4 10.0.0.1\r\ns=conversation\r\nc=IN IP4 0.0.0.0\r\nt=0 0\r\n" + tail +
                  "a=sendonly\r\n");

    sip_sdp_stream video;
    video.add_address(AF_INET6, "2001:db8::1", 5000, false);
    video.add_address(AF_INET, "192.168.1.20", 6000, false);
    video.add_address(AF_INET, "192.168.1.20", 6001, true);
    video.add_address(AF_INET, "203.0.113.5", 7000, false);
    video.set_format(122, "QEL-AVS", 90000, nullptr);
    video.set_format(96, "H264", 90000, "profile-level-id=42e01f");
    EXPECT_EQ(write({nullptr, &video}, SDP_SENDRECV),
              "v=0\r\no=- 0 0 IN IP6 2001:db8::1\r\ns=conversation\r\nc=IN IP6 2001:db8::1\r\nt=0 0\r\n"
              "m=video 5000 RTP/AVP 122 96\r\na=rtpmap:122 QEL-AVS/90000\r\na=rtpmap:96 H264/90000\r\n"
              "a=fmtp:96 profile-level-id=42e01f\r\na=sendrecv\r\na=candidate:1 1 UDP 192.168.1.20 6000\r\n"
              "a=candidate:1 2 UDP 192.168.1.20 6001\r\na=candidate:2 1 UDP 203.0.113.5 7000\r\n");
    sip_sdp_stream opus;
    opus.add_address(AF_INET, "10.0.0.1", 4000, false);
    // The channel count is not part of the stored format; the writer adds the /2 for opus itself.
    opus.set_format(111, "OPUS", 48000, "useinbandfec=1");
    EXPECT_NE(
        write({&opus, nullptr}, SDP_SENDRECV)
            .find(
                "m=audio 4000 RTP/AVP 111 101\r\na=rtpmap:111 OPUS/48000/2\r\na=fmtp:111 useinbandfec=1\r\n"),
        std::string::npos)
        << "opus names its two channels";

    const std::string both = write({&audio, &video}, SDP_SENDRECV);
    EXPECT_LT(both.find("m=audio"), both.find("m=video"));

    // One unusable stream empties the whole body, even beside a video stream that can be written.
    sip_sdp_stream empty;
    EXPECT_EQ(write({&empty, &video}, SDP_SENDRECV), "");
    EXPECT_EQ(write({}, SDP_SENDRECV), "");
}

// Wraps a body in a minimal INVITE, since the reader runs as part of message parsing. The streams
// belong to the message, so the pointers from audio and video are good just as long as this object
// lives.
struct read_result {
    sip_message* message = nullptr;
    explicit read_result(const std::string& body) {
        const std::string text = "INVITE sip:h SIP/2.0\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\n\r\n" + body;
        bool valid = false;
        message = sip_message::parse(sock_address(), text.data(), text.size(), valid);
        EXPECT_TRUE(valid);
    }
    ~read_result() { message->release(); }
    const sip_sdp_stream* audio() const { return message->media().audio; }
    const sip_sdp_stream* video() const { return message->media().video; }
};

// "pt name rate;pt name rate" of a stream, addresses as "text rtp/rtcp".
std::string formats(const sip_sdp_stream* stream) {
    // A missing stream gives "none", which keeps it apart from a stream that has no entries and
    // gives an empty text.
    if (!stream) return "none";
    std::string out;
    for (size_t i = 0; i < stream->format_count(); ++i) {
        const sdp_format& f = stream->format_at(i);
        // Format parameters, when there are any, follow the clock rate after a space.
        out += std::to_string(f.payload_type) + " " + f.name.c_str() + " " + std::to_string(f.clock_rate) +
               (f.parameters.empty() ? "" : std::string(" ") + f.parameters.c_str()) + ";";
    }
    return out;
}
std::string addresses(const sip_sdp_stream* stream) {
    if (!stream) return "none";
    std::string out;
    for (size_t i = 0; i < stream->address_count(); ++i) {
        const sdp_address& a = stream->address(i);
        out += std::string(a.text.c_str()) + " " + std::to_string(a.rtp_port) + "/" +
               std::to_string(a.rtcp_port) + ";";
    }
    return out;
}

// The direction is compared as a number: the rows show 1 for recvonly, 3 for sendonly and 2 where
// no valid direction line is present. Video addresses are not compared.
struct reader_case {
    const char* name;
    std::string body;
    const char* audio_formats;
    const char* audio_addresses;
    const char* video_formats;
    int direction;
};

TEST_F(SipSdp, ReaderTable) {
    const std::string c4 = "v=0\r\no=- 0 0 IN IP4 10.0.0.1\r\nc=IN IP4 10.0.0.1\r\n";
    std::string many = c4 + "m=audio 4000 RTP/AVP";
    // Payload types 96 to 116 make 21 formats, one more than a stream keeps.
    for (int pt = 96; pt < 117; ++pt) many += " " + std::to_string(pt);
    many += "\r\n";
    for (int pt = 96; pt < 117; ++pt)
        many += "a=rtpmap:" + std::to_string(pt) + " x" + std::to_string(pt) + "/8000\r\n";
    std::string twenty;
    // Stops at 115, the twentieth. The names are expected in capitals although the body has them
    // in small letters, as with opus in another row.
    for (int pt = 96; pt < 116; ++pt) twenty += std::to_string(pt) + " X" + std::to_string(pt) + " 8000;";
    // Payload type 18 has neither an rtpmap nor a registry entry and is dropped. In the candidate
    // row, the one equal to the connection adds nothing, components 1 and 2 of number 2 merge into
    // 5000/5001, the one without a port is skipped, and the lone component 2 of number 4 becomes
    // an entry of its own, 5003/0. A port of 70000 is read as 0 but keeps its stream, whereas a
    // profile without RTP/ gives no stream at all.
    const reader_case cases[] = {
        {"registry fills payload types without rtpmap", c4 + "m=audio 4000 RTP/AVP 0 8 18\r\n",
         "0 PCMU 8000;8 PCMA 8000;", "10.0.0.1 4000/0;", "none", 2},
        {"m= before c= gives no stream", "v=0\r\nm=audio 4000 RTP/AVP 0\r\nc=IN IP4 10.0.0.1\r\n", "none",
         "none", "none", 2},
        {"telephone-event is not stored, opus is",
         c4 +
             "m=audio 4000 RTP/AVP 96 101\r\na=rtpmap:101 telephone-event/8000\r\na=rtpmap:96 opus/48000/2\r\n"
             "a=fmtp:96  useinbandfec=1 \r\na=fmtp:97 ignored\r\n",
         "96 OPUS 48000 useinbandfec=1;", "10.0.0.1 4000/0;", "none", 2},
        {"rtcp and candidates, one equal to the connection and one without port",
         c4 + "m=audio 4000 RTP/AVP 0\r\na=rtcp:4001\r\na=candidate:1 1 UDP 10.0.0.1 4000\r\n"
              "a=candidate:2 1 UDP 192.168.5.5 5000\r\na=candidate:2 2 UDP 192.168.5.5 5001\r\n"
              "a=candidate:3 1 UDP 172.16.0.9\r\na=candidate:4 2 UDP 192.168.5.5 5003\r\n",
         "0 PCMU 8000;", "10.0.0.1 4000/4001;192.168.5.5 5000/5001;192.168.5.5 5003/0;", "none", 2},
        {"21 formats keep 20", many, "", "10.0.0.1 4000/0;", "none", 2},
        {"hold address leaves no stream",
         "v=0\r\nc=IN IP4 0.0.0.0\r\nm=audio 4000 RTP/AVP 0\r\na=sendonly\r\n", "none", "none", "none", 3},
        {"direction needs its CR", c4 + "m=audio 4000 RTP/AVP 0\r\na=inactive\n", "0 PCMU 8000;",
         "10.0.0.1 4000/0;", "none", 2},
        {"video from rtpmap only, IPv6",
         "v=0\r\nc=IN IP6 2001:db8::5\r\nm=video 5000 RTP/AVP 122\r\na=rtpmap:122 QEL-AVS/90000\r\na=recvonly\r\n",
         "none", "none", "122 QEL-AVS 90000;", 1},
        {"port beyond 65535 and no RTP/ profile",
         c4 + "m=audio 70000 RTP/AVP 0\r\nm=video 5000 UDP 122\r\na=rtpmap:122 QEL-AVS/90000\r\n",
         "0 PCMU 8000;", "10.0.0.1 0/0;", "none", 2},
    };
    for (const reader_case& c : cases) {
        read_result r(c.body);
        // The expected text for this row is built at run time, so its table entry stays empty and
        // `twenty` is compared instead. The null check comes first because a missing stream should
        // end the test here.
        if (std::string(c.name) == "21 formats keep 20") {
            ASSERT_NE(r.audio(), nullptr);
            EXPECT_EQ(formats(r.audio()), twenty) << c.name;
        } else {
            EXPECT_EQ(formats(r.audio()), c.audio_formats) << c.name;
            EXPECT_EQ(addresses(r.audio()), c.audio_addresses) << c.name;
        }
        EXPECT_EQ(formats(r.video()), c.video_formats) << c.name;
        EXPECT_EQ(r.message->direction(), c.direction) << c.name;
    }
}

TEST(SipSdpText, CaseInsensitiveCompare) {
    // Just the sign of the result counts. Where one text is the beginning of the other, as with
    // "pcm" and "pcmu", the longer one is greater.
    EXPECT_EQ(sip_strcasecmp("PCMU", "pcmu"), 0);
    EXPECT_LT(sip_strcasecmp("G722", "G729"), 0);
    EXPECT_GT(sip_strcasecmp("pcmu", "pcm"), 0);
}

}  // namespace
