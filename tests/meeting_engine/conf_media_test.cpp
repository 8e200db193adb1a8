#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sndio/local_backend.h>
#include <sndio/wav_io.h>
#include <string>
#include <unistd.h>

#include "conf_test_session.h"
#include "meeting_engine/video_source.h"
#include "peers/loopback/meeting_server.h"
#include "render_window.h"
#include "tone.h"
#include "video_conf_impl.h"
#include "wait_until.h"

// Two sessions in a room through the local service's meeting server: one's microphone (a 440-Hz
// WAV on the sound layer's file device) is heard on the other's speaker after Opus, and the other's
// camera (a scripted GStreamer test pattern) is drawn from the first one's speaker position by a
// renderer (Qt's offscreen platform; the window's grab is checked).
namespace qelconf {
namespace {

using namespace std::chrono_literals;
using test::recorded_events;
using test::wait_until;

struct side {
    side(const std::string& input, const std::string& output, if_video_source* video)
        : backend(
              std::make_shared<sndio::local_backend>(sndio::local_backend::options{true, {}, input, output})),
          conf(new video_conf_impl(events, audio, video)) {
        audio.start(backend);
    }
    ~side() {
        conf->release();
        audio.close();
    }
    recorded_events events;
    std::shared_ptr<sndio::local_backend> backend;
    audio_manager audio;
    video_conf_impl* conf;
};

TEST(ConfMedia, SpeechAndCameraCrossTheMeetingServerBetweenTwoSessions) {
    char pattern[] = "/tmp/qelconf-conf-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    // The camera layer keeps the script's path it was given first in the process, so every run
    // of the case writes its camera to the same place.
    const std::string cameras = "/tmp/qelconf-conf-cameras-" + std::to_string(getpid());
    {
        std::ofstream(cameras) << "Test Camera|red|I420 352x288@30\n";
        setenv("QEL_CAMERA_BACKEND", "gstreamer", 1);
        setenv("QEL_CAMERA_DEVICES", cameras.c_str(), 1);
        sndio::wav_writer tone;
        ASSERT_TRUE(tone.open(folder + "/tone.wav", 48000));
        const std::vector<short> samples = testing_tone::sine(440, 48000, 48000 * 10, 8000);
        tone.write(samples.data(), samples.size());
    }
    loopback::MeetingServer server;
    ASSERT_TRUE(server.start(0)) << server.last_error();
    const std::string address = "127.0.0.1:" + std::to_string(server.port());
    video_source camera;
    side a(folder + "/tone.wav", folder + "/a.wav", nullptr);
    side b("", folder + "/b.wav", &camera);
    ASSERT_EQ(a.conf->login("1001", address.c_str()), 1);
    ASSERT_EQ(b.conf->login("1002", address.c_str()), 1);
    ASSERT_TRUE(a.events.wait_for(CONF_EVT_LOGIN_RESULT, 0));
    ASSERT_TRUE(b.events.wait_for(CONF_EVT_LOGIN_RESULT, 0));
    any_item room{0, const_cast<char*>("Room001")};
    ASSERT_EQ(a.conf->create_room(&room, "", 0), 1);
    ASSERT_EQ(a.conf->enter_room(room.id), 1);
    ASSERT_EQ(b.conf->enter_room(room.id), 1);
    ASSERT_TRUE(
        wait_until([&] { return a.conf->get_stream_user(1) == 1002 && b.conf->get_stream_user(0) == 1001; }));

    // 1002's camera in 1001's position 1, drawn by a renderer into a window: the red pattern.
    test::RenderWindow window(352, 288);
    if_video_renderer* renderer = nullptr;
    ASSERT_EQ(new_video_renderer(window.GetHWND(), 0, &renderer), 1);
    const RECT rect{0, 0, 352, 288};
    if_video_render_config* shown = a.conf->get_stream_render_config(1);
    shown->set_rect(&rect);
    shown->set_renderer(renderer);
    EXPECT_TRUE(test::grab_shows(window, {20, 20, 330, 270}, QColor(254, 0, 0), 30));

    // Two seconds of 1001's sound played by 1002's speaker position (48-kHz samples), whenever
    // they came: the loudest half second below lies well inside them.
    ASSERT_TRUE(wait_until([&] { return b.conf->slot(0).audio.played() >= 2 * 48000; }, 30s))
        << b.conf->slot(0).audio.played();
    ASSERT_EQ(b.conf->enter_room(0), 1);
    ASSERT_EQ(a.conf->enter_room(0), 1);
    b.audio.close();
    const std::optional<std::vector<std::int16_t>> heard = sndio::read_mono16(folder + "/b.wav", 32000);
    ASSERT_TRUE(heard.has_value());
    ASSERT_GT(heard->size(), 32000u);
    // The loudest half second: the tone after Opus, the resamplers and the canceller.
    std::size_t best = 0;
    double best_rms = 0;
    for (std::size_t at = 0; at + 16000 <= heard->size(); at += 1600) {
        const std::vector<short> part(heard->begin() + at, heard->begin() + at + 16000);
        const double r = testing_tone::rms(part, 0);
        if (r > best_rms) best_rms = r, best = at;
    }
    const std::vector<short> loudest(heard->begin() + best, heard->begin() + best + 16000);
    // The 440-Hz part of it: its amplitude and its share of the power. The canceller's noise
    // suppression takes a steady tone for noise and lowers it (by about 10 dB here), and adds
    // comfort noise; Opus keeps the pitch.
    double in_phase = 0, quadrature = 0;
    for (std::size_t i = 0; i < loudest.size(); ++i) {
        in_phase += loudest[i] * std::sin(2 * M_PI * 440 * double(i) / 32000);
        quadrature += loudest[i] * std::cos(2 * M_PI * 440 * double(i) / 32000);
    }
    const double amplitude = 2 * std::hypot(in_phase, quadrature) / double(loudest.size());
    const double level_db = 20 * std::log10(amplitude / 8000);
    EXPECT_GT(level_db, -14) << amplitude;
    EXPECT_LT(level_db, 1) << amplitude;
    // Under load (sanitizers, a busy machine) the file devices may leave gaps.
    EXPECT_GT(amplitude * amplitude / 2 / (best_rms * best_rms), 0.6) << "mostly the tone";
    EXPECT_EQ(b.conf->live_packets(), 0) << "every queued packet was given back";
    shown->set_renderer(nullptr);
    renderer->release();
    std::filesystem::remove_all(folder);
    std::filesystem::remove(cameras);
}

}  // namespace
}  // namespace qelconf
