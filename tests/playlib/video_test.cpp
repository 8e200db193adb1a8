// The video side of the library: a test-pattern camera of the camera layer through the encoder,
// two RTP sessions on the loopback (the AVS stream, or plain RTP of H.264 on payload 96 with a
// peer that knows no AVS stream), the far side's decoder and the renders of one toolkit window
// (offscreen), checked by the colours of a grab.
#include <arpa/inet.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include "playlib/camera_devices.h"
#include "playlib/h264_coder.h"
#include "playlib/play_factory_impl.h"
#include "playlib/video_render_impl.h"
#include "sipua/rtp_session_impl.h"
#include "sndio/local_backend.h"
#include "temp_folder.h"
#include "uilib/window.h"
// After the user agent's headers: Qt's "emit" macro would rewrite a method of theirs.
#include <QImage>

#include "uitest/ui_driver.h"
#include "test_folders.h"

namespace playlib {
namespace {

// The camera layer's scripted devices (read at every look, the backend chosen at the first).
const TempFolder& camera_folder() {
    static TempFolder folder;
    static const bool written = [] {
        const std::string file = (folder.path() / "cameras.txt").string();
        std::ofstream(file)
            << "Test Bars|smpte|I420 640x480@30;YUY2 1280x720@30\n测试摄像头|red|MJPG 320x240@15\n";
        setenv("QEL_CAMERA_BACKEND", "gstreamer", 1);
        setenv("QEL_CAMERA_DEVICES", file.c_str(), 1);
        return true;
    }();
    (void)written;
    return folder;
}

class test_window final : public UiLib::CWindowWnd {
public:
    UiLib::LPCTSTR GetWindowClassName() const override { return L"VideoTestWindow"; }
};

// Top-row bars of GStreamer's smpte pattern, left to right (7 equal columns over two thirds of
// the height): light grey, yellow, cyan, green, magenta, red, blue.
struct bar {
    bool red, green, blue;
};
constexpr bar bars[] = {{true, true, true},  {true, true, false},  {false, true, true}, {false, true, false},
                        {true, false, true}, {true, false, false}, {false, false, true}};

// True when the rectangle (left, top, width, height) of the image shows the bars.
bool bars_in(const QImage& image, int left, int top, int width, int height) {
    for (int column = 0; column < 7; ++column) {
        const QColor colour = image.pixelColor(left + width * (2 * column + 1) / 14, top + height / 3);
        const bar& b = bars[column];
        if ((colour.red() > 150) != b.red || (colour.green() > 150) != b.green ||
            (colour.blue() > 150) != b.blue)
            return false;
    }
    return true;
}

play_factory_impl::backend_opener null_sound() {
    return [] { return std::make_unique<sndio::local_backend>(sndio::local_backend::options{}); };
}

TEST(VideoCameras, TheListNamesTheLayersCamerasAndOutsideItNothing) {
    camera_folder();
    play_factory_impl factory(null_sound());
    ASSERT_EQ(factory.init(257), 0);
    auto* devices = static_cast<sipua::if_device_manager*>(factory.object_by_id(sipua::device_manager_id));
    ASSERT_NE(devices, nullptr);
    sipua::if_camera_list* list = devices->camera_list();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_STREQ(list->name(0), "Test Bars");
    EXPECT_STREQ(list->name(1), "测试摄像头");
    EXPECT_EQ(list->name(2), nullptr);
    EXPECT_EQ(list->name(-1), nullptr);
    list->release();
    sipua::if_camera_capture* capture = devices->new_camera_capture();
    ASSERT_NE(capture, nullptr);
    EXPECT_FALSE(capture->open(5, 640, 480));
    capture->release();
}

TEST(VideoDecoder, UnitsOverTheCapAreDroppedUnread) {
    video_decoder decoder;
    std::vector<uint8_t> huge(video_decoder::max_unit_bytes + 1, 0);
    i420_picture picture;
    EXPECT_FALSE(decoder.decode(huge.data(), huge.size(), picture));
    EXPECT_EQ(decoder.refused(), 1u);
    const std::vector<uint8_t> junk = {0, 0, 0, 1, 0x65, 0x88, 0x84, 0x21};
    EXPECT_FALSE(decoder.decode(junk.data(), junk.size(), picture)) << "a slice without parameter sets";
}

// Encoder and decoder meet: a grey ramp comes back close to what went in.
TEST(VideoCoders, APictureSurvivesEncodingAndDecoding) {
    h264_encoder encoder;
    EXPECT_FALSE(encoder.open(8000, 480, 30)) << "beyond the largest picture";
    ASSERT_TRUE(encoder.open(320, 240, 30));
    i420_picture in;
    in.resize(320, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) in.y()[y * 320 + x] = uint8_t(x * 255 / 319);
    std::fill(in.u(), in.u() + 160 * 120 * 2, uint8_t(128));
    video_decoder decoder;
    i420_picture out;
    std::vector<uint8_t> unit;
    bool key = false;
    ASSERT_TRUE(encoder.encode(in, unit, key));
    EXPECT_TRUE(key) << "the first picture is a key frame";
    ASSERT_TRUE(decoder.decode(unit.data(), unit.size(), out));
    ASSERT_EQ(out.width, 320);
    ASSERT_EQ(out.height, 240);
    for (int x : {10, 160, 310}) EXPECT_NEAR(out.y()[120 * 320 + x], in.y()[120 * 320 + x], 12) << x;
}

class VideoCall : public ::testing::Test {
protected:
    VideoCall() {
        camera_folder();
        codecs.fill(codec_enumerator());
        sipua::rtp_session_impl::set_host_addresses_source([](sipua::sock_address out[2]) {
            // Two host addresses, so that the checks choose a path for each medium.
            out[0] = out[1] = sipua::sock_address::loopback(false, 0);
            out[1].v4.sin_addr.s_addr = htonl(0x7f000002);
            return 2;
        });
    }
    ~VideoCall() override { sipua::rtp_session_impl::set_host_addresses_source(nullptr); }

    sipua::codec_registry codecs;
    sipua::rtp_session_impl caller{codecs};
    sipua::rtp_session_impl callee{codecs};
};

// A description as a peer that knows no AVS stream would give it: the same video formats and
// addresses without "QEL-AVS".
sipua::sip_sdp_stream without_avs(const sipua::sip_sdp_stream& stream) {
    sipua::sip_sdp_stream plain;
    for (size_t i = 0; i < stream.address_count(); ++i) {
        const sipua::sdp_address& a = stream.address(i);
        plain.add_address(a.family, a.text.c_str(), a.rtp_port, false);
        if (a.rtcp_port) plain.add_address(a.family, a.text.c_str(), a.rtcp_port, true);
    }
    for (size_t i = 0; i < stream.format_count(); ++i) {
        const sipua::sdp_format& f = stream.format_at(i);
        if (f.name.compare("QEL-AVS") != 0)
            plain.set_format(f.payload_type, f.name.c_str(), f.clock_rate, f.parameters.c_str());
    }
    return plain;
}

// The caller's camera is shown in its preview (right half) and, decoded on the far side, in the
// callee's render (left half) of the same window; either through the AVS stream or as plain RTP.
class VideoCallStreams : public VideoCall, public ::testing::WithParamInterface<bool> {};

TEST_P(VideoCallStreams, TheCamerasBarsReachThePreviewAndThePeersRender) {
    const bool avs = GetParam();
    caller.set_media(true, true);
    callee.set_media(true, true);
    ASSERT_EQ(caller.gather(), 1);
    sipua::sip_sdp_stream offer_video;
    sipua::sip_media_pair offer = caller.build_local_description();
    if (!avs) offer.video = &(offer_video = without_avs(*offer.video));
    ASSERT_TRUE(callee.set_remote_description(offer));
    ASSERT_EQ(callee.gather(), 1);
    sipua::sip_sdp_stream answer_video;
    sipua::sip_media_pair answer = callee.build_local_description();
    if (!avs) {
        answer.video = &(answer_video = without_avs(*answer.video));
        ASSERT_NE(answer_video.format(96), nullptr) << "H.264 on payload 96 answered";
        EXPECT_STREQ(answer_video.format(96)->name.c_str(), "H264");
    }
    ASSERT_TRUE(caller.set_remote_description(answer));
    ASSERT_TRUE(
        caller.start(sipua::rtp_start_receive | sipua::rtp_start_checks | sipua::rtp_start_controlling));
    ASSERT_TRUE(callee.start(sipua::rtp_start_receive | sipua::rtp_start_checks));
    ASSERT_TRUE(uitest::pump_until([&] { return caller.media_started() && callee.media_started(); }));
    EXPECT_EQ(caller.avs_mode(), avs);
    EXPECT_EQ(callee.avs_mode(), avs);

    test_window window;
    ASSERT_NE(window.Create(nullptr, L"video", UiLib::WS_POPUP, 0, 0, 0, 640, 240), nullptr);
    window.ResizeClient(640, 240);
    window.ShowWindow(true, false);
    play_factory_impl factory(null_sound());
    ASSERT_EQ(factory.init(257), 0);
    sipua::if_video_render* preview = factory.new_video_render(window.GetHWND());
    sipua::if_video_render* peer = factory.new_video_render(window.GetHWND());
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(video_render_impl::live_count(), 2);
    preview->place({{320, 0, 640, 240}, 1, 0, 1, 0xff636363});
    peer->place({{0, 0, 320, 240}, 0, 0, 1, 0xff636363});

    sipua::if_stream_sender* sender = factory.new_stream_sender();
    // The far side is a library instance of its own.
    play_factory_impl far_factory(null_sound());
    ASSERT_EQ(far_factory.init(257), 0);
    sipua::if_stream_player* player = far_factory.new_stream_player();
    ASSERT_TRUE(sender->set_camera(0, preview));
    ASSERT_TRUE(sender->run(&caller));
    player->set_render(peer);
    ASSERT_TRUE(player->run(&callee));

    QImage image;
    EXPECT_TRUE(uitest::pump_until(
        [&] {
            image = uitest::grab(window);
            return bars_in(image, 0, 0, 320, 240) && bars_in(image, 323, 3, 314, 234);
        },
        10000))
        << "peer " << bars_in(image, 0, 0, 320, 240) << ", preview " << bars_in(image, 323, 3, 314, 234);
    EXPECT_EQ(image.pixelColor(320, 120).rgb() & 0xffffff, 0x636363u) << "the preview's frame";
    image.save(QString(test_folders::binary("/playlib_video_call_%1.png")).arg(avs ? "avs" : "rtp"));

    auto* received = static_cast<sipua::stream_stats_player*>(player->query(sipua::player_statistics_id));
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->resolution, 640u << 16 | 480u) << "the first size asked of the camera";
    if (!avs) {
        sipua::rtp_stat_info counted{};
        EXPECT_TRUE(uitest::pump_until([&] {
            return callee.get_stat_info(&counted) && counted.rates[sipua::rtp_video_bytes_received] > 0;
        })) << "RTP video bytes received per second";
    }

    sender->stop();
    player->stop();
    preview->release();
    peer->release();
    EXPECT_EQ(video_render_impl::live_count(), 0);
    sender->release();
    player->release();
}

INSTANTIATE_TEST_SUITE_P(AvsAndPlainRtp, VideoCallStreams, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "AvsStream" : "PlainRtpPayload96";
                         });

}  // namespace
}  // namespace playlib
