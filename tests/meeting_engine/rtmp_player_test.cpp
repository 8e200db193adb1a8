#include "meeting_engine/rtmp_player.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "meeting_engine/audio_manager.h"
#include "meeting_engine/h264_encoder.h"
#include "meeting_engine/rtmp_streams.h"
#include "peers/nginx_peer.h"
#include "peers/run_tool.h"
#include "render_window.h"
#include "rtmp_test_peer.h"
#include "wait_until.h"

namespace qelconf {
namespace {

using namespace std::chrono_literals;
using test::bytes;

TEST(RtmpPlayerDownmix, FullScaleLowersTheGainUntilNothingClipsAndLoudFramesRaiseItAgain) {
    constexpr unsigned kPairs = 1024;
    std::vector<std::int16_t> full(2 * kPairs, 32767), mono(kPairs);
    int gain = downmix_stereo(full.data(), kPairs, 512, kPairs, mono.data());
    EXPECT_EQ(gain, 256);  // one step per clipped sum until 65534 x gain / 512 fits
    for (unsigned i = 0; i < kPairs; ++i) EXPECT_LE(std::abs(mono[i]), 32767);
    EXPECT_EQ(mono[kPairs - 1], 32767);
    // Nothing clips at 256; the loud frame raises the gain by one, which clips again next time.
    EXPECT_EQ(gain = downmix_stereo(full.data(), kPairs, gain, kPairs, mono.data()), 257);
    EXPECT_EQ(downmix_stereo(full.data(), kPairs, gain, kPairs, mono.data()), 256);
    // Quiet frames leave the gain; negative full scale is mirrored.
    std::vector<std::int16_t> quiet(2 * kPairs, 100);
    EXPECT_EQ(downmix_stereo(quiet.data(), kPairs, 300, kPairs, mono.data()), 300);
    EXPECT_EQ(mono[0], (200 * 300) >> 9);
    std::vector<std::int16_t> negative(2 * kPairs, -32768);
    EXPECT_EQ(downmix_stereo(negative.data(), 1, 512, kPairs, mono.data()), 511);
    EXPECT_EQ(mono[0], -32767);
}

// Swings from below -1000 to above 1000 and back, as a frequency over the loud stretch (the
// coder's first frames are near silence).
double frequency(const std::vector<std::int16_t>& samples, int rate) {
    int swings = 0, sign = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int now = samples[i] > 1000 ? 1 : samples[i] < -1000 ? -1 : 0;
        if (now == 0 || now == sign) continue;
        if (sign != 0) {
            if (swings == 0) first = i;
            last = i;
            ++swings;
        }
        sign = now;
    }
    return swings < 3 ? 0 : (swings - 1) / 2.0 / (static_cast<double>(last - first) / rate);
}

TEST(RtmpPlayer, ShowsAndPlaysWhatFfmpegPublishes) {
    peers::nginx_peer nginx{peers::nginx_peer::with_rtmp{}};
    ASSERT_TRUE(nginx.running()) << nginx.error();
    const std::string url = nginx.rtmp_url("red");
    const pid_t ffmpeg =
        peers::start_tool({"ffmpeg",   "-v",        "error", "-re",
                           "-f",       "lavfi",     "-i",    "color=c=red:size=640x360:rate=25",
                           "-f",       "lavfi",     "-i",    "sine=frequency=1000:sample_rate=44100",
                           "-ac",      "2",         "-c:v",  "libx264",
                           "-preset",  "ultrafast", "-g",    "10",
                           "-pix_fmt", "yuv420p",   "-c:a",  "aac",
                           "-t",       "30",        "-f",    "flv",
                           url},
                          nginx.scratch_folder() + "/ffmpeg.log");
    ASSERT_GT(ffmpeg, 0);
    audio_manager audio;
    if_rtmp_player* player = new_rtmp_player(&audio);
    // Sound is taken as the audio manager takes it, 480 samples at 48 kHz every 10 ms, from the
    // start (a queue left alone drops frames). Whole blocks only: a short one is padded.
    auto* job = dynamic_cast<if_audio_play_job*>(player);
    ASSERT_NE(job, nullptr);
    std::mutex sound_lock;
    std::vector<std::int16_t> sound;
    std::atomic<bool> listening{true};
    std::thread speaker([&] {
        std::int16_t block[480];
        while (listening) {
            if (job->fill(block, 480, 48000) == 480) {
                std::lock_guard<std::mutex> hold(sound_lock);
                sound.insert(sound.end(), block, block + 480);
            }
            std::this_thread::sleep_for(10ms);
        }
    });
    EXPECT_FALSE(player->play("   "));
    EXPECT_FALSE(audio.has_jobs());
    // Pictures are decoded as a renderer asks for them: drawn red.
    test::RenderWindow window(320, 180);
    if_video_renderer* renderer = nullptr;
    ASSERT_EQ(new_video_renderer(window.GetHWND(), 0, &renderer), 1);
    const RECT rect{0, 0, 320, 180};
    player->get_video_config()->set_rect(&rect);
    player->get_video_config()->set_renderer(renderer);
    // The stream exists once ffmpeg published; until then the server ends each play.
    ASSERT_TRUE(test::wait_until(
        [&] {
            player->play(url.c_str());
            return test::wait_until([&] { return player->get_video_size() != 0 || player->get_state() == 0; },
                                    2s) &&
                   player->get_video_size() != 0;
        },
        20s));
    EXPECT_TRUE(audio.has_jobs());
    EXPECT_TRUE(test::grab_shows(window, {20, 20, 300, 160}, QColor(254, 0, 0), 30));
    EXPECT_EQ(player->get_video_size(), (640u << 16) | 360u);

    // Sound: 48 kHz mono at the tone's frequency (the last half second of one second heard).
    ASSERT_TRUE(test::wait_until([&] {
        std::lock_guard<std::mutex> hold(sound_lock);
        return sound.size() >= 48000;
    }));
    listening = false;
    speaker.join();
    EXPECT_NEAR(frequency(std::vector<std::int16_t>(sound.end() - 24000, sound.end()), 48000), 1000.0, 30.0);
    EXPECT_EQ(job->get_volume(), 100);
    player->set_volume(50);
    EXPECT_EQ(job->get_volume(), 50);

    // The same URL in other letters and with blanks keeps the stream (a new one would start at 1).
    std::string shouting = url;
    for (char& c : shouting) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    shouting.replace(shouting.find("/RED"), 4, "/red");  // stream names keep their case on the server
    EXPECT_TRUE(player->play(("  " + shouting.substr(0, 7) + url.substr(7) + " ").c_str()));
    EXPECT_EQ(player->get_state(), 2);

    EXPECT_FALSE(player->play(nullptr));
    EXPECT_EQ(player->get_state(), 0);
    EXPECT_EQ(player->get_video_size(), 0u);
    EXPECT_FALSE(audio.has_jobs());
    player->get_video_config()->set_renderer(nullptr);
    renderer->release();
    player->release();
    kill(ffmpeg, SIGTERM);
    waitpid(ffmpeg, nullptr, 0);
}

// H.264 of our encoder as FLV video bodies: the configuration record, then one body per access
// unit (length-prefixed units, parameter sets left out).
struct coded_stream {
    bytes config;
    std::vector<bytes> frames;
};

coded_stream encode_pictures(int count) {
    coded_stream coded;
    auto* encoder = new h264_encoder;
    video_encoder_params params;
    params.width = 64;
    params.height = 64;
    params.annexb = 0;
    params.idr_period = 1000;
    EXPECT_TRUE(encoder->open(&params));
    std::vector<std::uint8_t> picture(64 * 64 * 3 / 2, 128);
    for (int i = 0; i < count; ++i) {
        for (std::size_t p = 0; p < 64 * 64; ++p) picture[p] = static_cast<std::uint8_t>(p + i * 3);
        const i420_planes planes{picture.data(), picture.data() + 64 * 64, picture.data() + 64 * 64 * 5 / 4};
        EXPECT_TRUE(encoder->encode(i * 40, &planes, i == 0));
        video_encoder_output out{};
        while (encoder->output(&out)) {
            bytes body = {static_cast<std::uint8_t>(out.key_frame ? 0x17 : 0x27), 1, 0, 0, 0};
            std::size_t at = 0;
            while (at + 4 <= static_cast<std::size_t>(out.bytes)) {
                const std::size_t size = static_cast<std::size_t>(out.data[at]) << 24 |
                                         out.data[at + 1] << 16 | out.data[at + 2] << 8 | out.data[at + 3];
                const std::uint8_t* nal = out.data + at + 4;
                const int type = nal[0] & 0x1F;
                if (type == 7 || type == 8) {
                    if (type == 7) coded.config = {1, nal[1], nal[2], nal[3], 0xFF, 0xE1};
                    if (type == 8) coded.config.push_back(1);
                    coded.config.push_back(static_cast<std::uint8_t>(size >> 8));
                    coded.config.push_back(static_cast<std::uint8_t>(size));
                    coded.config.insert(coded.config.end(), nal, nal + size);
                } else {
                    body.insert(body.end(), out.data + at, out.data + at + 4 + size);
                }
                at += 4 + size;
            }
            coded.frames.push_back(body);
        }
    }
    encoder->release();
    return coded;
}

TEST(RtmpPlayer, AStreamFarBehindTheSoundDecodesTwoPicturesARequestUntilItCatchesUp) {
    const coded_stream coded = encode_pictures(100);
    ASSERT_EQ(coded.frames.size(), 100u);
    bytes script = test::play_answers();
    auto add = [&](int type, std::uint32_t timestamp, const bytes& body) {
        const bytes c = test::chunked(6, type, 1, timestamp, body);
        script.insert(script.end(), c.begin(), c.end());
    };
    bytes config = {0x17, 0, 0, 0, 0};
    config.insert(config.end(), coded.config.begin(), coded.config.end());
    add(9, 0, config);
    add(8, 0, {0xAF, 0, 0x12, 0x10});
    add(8, 100000, {0xAF, 1, 0x21, 0x00});  // the sound is far ahead (its frame need not decode)
    for (std::size_t i = 0; i < coded.frames.size(); ++i)
        add(9, static_cast<std::uint32_t>(40 * i), coded.frames[i]);
    test::scripted_rtmp_peer peer(script);
    audio_manager audio;
    if_rtmp_player* player = new_rtmp_player(&audio);
    ASSERT_TRUE(player->play(peer.url().c_str()));
    ASSERT_TRUE(test::wait_until([&] { return player->get_state() == 0; }));
    std::int16_t block[480];
    dynamic_cast<if_audio_play_job*>(player)->fill(
        block, 480, 48000);  // takes the sound frame: the audio clock is at 100 s
    std::vector<int> per_request;
    render_frame frame{};
    while (int pictures = dynamic_cast<if_video_renderer::JOB*>(player)->get_frame(&frame)) {
        per_request.push_back(pictures);
    }
    ASSERT_FALSE(per_request.empty());
    const auto first_two = std::find(per_request.begin(), per_request.end(), 2);
    ASSERT_NE(first_two, per_request.end());
    // One a request while fewer than 61 pictures were late, then two a request.
    const auto ones = first_two - per_request.begin();
    EXPECT_GE(ones, 55);
    EXPECT_LE(ones, 61);
    EXPECT_TRUE(std::all_of(first_two, per_request.end() - 1, [](int n) { return n == 2; }));
    EXPECT_EQ(player->get_video_size(), (64u << 16) | 64u);
    player->release();
}

}  // namespace
}  // namespace qelconf
