#include "meeting_engine/screen_capture.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "meeting_engine/aac_recorder.h"
#include "meeting_engine/audio_manager.h"
#include "meeting_engine/screen_source.h"
#include "meeting_engine/trace.h"
#include "peers/nginx_peer.h"
#include "peers/run_tool.h"
#include "rtmp_test_peer.h"
#include "wait_until.h"

namespace qelconf {
namespace {

using namespace std::chrono_literals;

TEST(ScreenCursor, IsDrawnFromTheEdgeAndBlendedByItsAlpha) {
    cursor_image cursor;
    cursor.width = 4;
    cursor.height = 2;
    cursor.hot_x = 3;
    cursor.hot_y = 0;
    cursor.pixels = {
        0xFF0000FF, 0x00000000, 0x80400000, 0xFFFFFFFF,  // opaque blue, clear, half green-ish, white
        0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF};
    const struct {
        int x, y;
        int first_column;  // where the cursor's first column lands
        int first_row;
    } cases[] = {
        {1, 0, 0, 0},  // hot spot left of the edge: from column 0
        {5, 1, 2, 1},
        {9, 3, 6, 3},  // cut by the right and the bottom edge
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> picture(8 * 4 * 4, 100);
        draw_cursor(picture.data(), 8, 4, cursor, c.x, c.y);
        auto at = [&](int col, int row) { return &picture[(static_cast<std::size_t>(row) * 8 + col) * 4]; };
        EXPECT_EQ(at(c.first_column, c.first_row)[0], 255) << c.x;  // opaque blue replaces
        EXPECT_EQ(at(c.first_column, c.first_row)[1], 0) << c.x;
        if (c.first_column + 1 < 8) {
            EXPECT_EQ(at(c.first_column + 1, c.first_row)[0], 100) << c.x;  // clear keeps
        }
        if (c.first_column + 2 < 8) {
            const std::uint8_t* half = at(c.first_column + 2, c.first_row);
            EXPECT_EQ(half[2], 0x40 + 100 * (255 - 0x80) / 255) << c.x;  // premultiplied over the picture
            EXPECT_EQ(half[0], 100 * (255 - 0x80) / 255) << c.x;
        }
        if (c.first_column > 0) {
            EXPECT_EQ(at(c.first_column - 1, c.first_row)[0], 100) << c.x;
        }
    }
}

TEST(SharedSound, VolumeBelowAHundredScalesBy256ths) {
    const std::int16_t in[3] = {1000, -1000, 32767};
    std::int16_t out[3] = {};
    // Arithmetic shifts: negative values round down.
    const struct {
        int volume;
        bool scaled;
        std::int16_t positive, negative, loudest;
    } cases[] = {
        {50, true, 500, -500, 16383}, {0, true, 3, -4, 127}, {-5, true, 3, -4, 127},
        {99, true, 988, -989, 32383}, {100, false, 0, 0, 0}, {150, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scale_shared_sound(in, 3, c.volume, out), c.scaled) << c.volume;
        if (c.scaled) {
            EXPECT_EQ(out[0], c.positive) << c.volume;
            EXPECT_EQ(out[1], c.negative) << c.volume;
            EXPECT_EQ(out[2], c.loudest) << c.volume;
        }
    }
}

TEST(AacRecorder, KeepsAtMostSixteenFramesDroppingDownToFifteen) {
    std::vector<std::string> traces;
    set_trace_sink(
        [](void* to, const char* text) { static_cast<std::vector<std::string>*>(to)->push_back(text); },
        &traces);
    aac_recorder2 queue;
    for (std::uint8_t i = 1; i <= 17; ++i) queue.on_frame(&i, 1, i * 21u);
    set_trace_sink(nullptr, nullptr);
    EXPECT_EQ(traces, std::vector<std::string>{"aac_recorder2 discard 2 frames\n"});
    std::vector<int> left;
    aac_frame frame;
    while (queue.pop(&frame)) left.push_back(frame.bytes[0]);
    EXPECT_EQ(left.size(), 15u);
    EXPECT_EQ(left.front(), 3);
    EXPECT_EQ(left.back(), 17);
}

TEST(AacRecorder, EncodesTheMicrophoneIntoTimedMonoFrames) {
    aac_recorder2 queue;
    aac_recorder& recorder = queue.recorder();
    EXPECT_EQ(recorder.state(), 0);
    std::vector<std::int16_t> tone(480);
    for (int block = 0; block < 100; ++block) {
        for (int i = 0; i < 480; ++i)
            tone[i] =
                static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 1000 * (block * 480 + i) / 48000.0));
        recorder.on_capture(tone.data(), 480, 48000, 1.0f);
    }
    EXPECT_EQ(recorder.state(), 1);
    EXPECT_EQ(recorder.params().channels, 1);
    EXPECT_EQ(recorder.params().sample_rate, 48000);
    aac_frame frame;
    std::vector<std::uint64_t> times;
    while (queue.pop(&frame)) {
        EXPECT_EQ(frame.bytes[0], 0xFF);  // ADTS
        times.push_back(frame.timestamp);
    }
    ASSERT_GE(times.size(), 15u);
    // Frames of 1024 samples at 48 kHz: 21.33 ms apart.
    EXPECT_NEAR(static_cast<double>(times.back() - times.front()) / static_cast<double>(times.size() - 1),
                21.33, 0.5);
}

// Records the errors a share reports.
class ErrorRecorder : public if_screen_capture::Callback {
public:
    void on_error(int code) override { last = code; }
    std::atomic<int> last{0};
};

// ffprobe's view of a live stream, read while it runs, with the entries `shown`. With sound present
// it stops looking for pictures after the analysis time, so that must reach the next key frame (60
// pictures apart).
std::string probe(const peers::nginx_peer& nginx, const std::string& stream,
                  const std::string& analyze_microseconds,
                  const std::vector<std::string>& shown = {
                      "-show_entries", "stream=codec_name,width,height,sample_rate,channels"}) {
    const std::string out = nginx.scratch_folder() + "/" + stream + ".txt";
    std::vector<std::string> arguments = {"ffprobe", "-v", "error", "-analyzeduration", analyze_microseconds};
    arguments.insert(arguments.end(), shown.begin(), shown.end());
    arguments.insert(arguments.end(), {"-of", "default=nw=1", nginx.rtmp_url(stream)});
    const pid_t pid = peers::start_tool(arguments, out);
    int status = 0;
    const bool ended = test::wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30s);
    if (!ended) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    std::ifstream in(out);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The values of the lines "key=value" of a report, in order.
std::vector<long> values_of(const std::string& report, const std::string& key) {
    std::vector<long> values;
    for (std::size_t at = 0; (at = report.find(key + "=", at)) != std::string::npos; at += key.size())
        if (at == 0 || report[at - 1] == '\n')
            values.push_back(std::strtol(report.c_str() + at + key.size() + 1, nullptr, 10));
    return values;
}

class ScreenShare : public ::testing::Test {
protected:
    void SetUp() override { setenv("QEL_SCREEN_SOURCE", "gstreamer:320x240", 1); }
    void TearDown() override { unsetenv("QEL_SCREEN_SOURCE"); }
};

TEST_F(ScreenShare, PublishesTheScreenAsH264At25PicturesASecond) {
    peers::nginx_peer nginx{peers::nginx_peer::with_rtmp{}};
    ASSERT_TRUE(nginx.running()) << nginx.error();
    audio_manager audio;
    screen_capture share(&audio);
    ErrorRecorder errors;
    const std::string base = "rtmp://127.0.0.1:" + std::to_string(nginx.rtmp_port()) + "/hls";
    const screen_capture_params params{base.c_str(), "desk", 1, &errors};
    ASSERT_EQ(share.start(&params), 1);
    // The rate the stream announces, and the times of its first 50 pictures (ms): a loaded machine
    // takes pictures late, so only their pacing is the share's own, never the rate of their times.
    const std::string report =
        probe(nginx, "desk", "3000000",
              {"-show_entries", "stream=codec_name,width,height,avg_frame_rate:packet=codec_type,pts",
               "-read_intervals", "%+#50"});
    share.stop();
    EXPECT_EQ(errors.last, 0);
    EXPECT_NE(report.find("codec_name=h264"), std::string::npos) << report;
    EXPECT_NE(report.find("width=320"), std::string::npos) << report;
    EXPECT_NE(report.find("height=240"), std::string::npos) << report;
    EXPECT_NE(report.find("avg_frame_rate=25/1"), std::string::npos) << report;
    EXPECT_EQ(report.find("codec_name=aac"), std::string::npos) << report;
    EXPECT_EQ(report.find("codec_type=audio"), std::string::npos) << report;
    // Pictures are at least 40 ms apart on the whole: a late one is followed early, by at most the
    // 39 ms it was late.
    const std::vector<long> times = values_of(report, "pts");
    ASSERT_GE(times.size(), 20u) << report;
    for (std::size_t first = 0; first < times.size(); ++first)
        for (std::size_t last = first + 1; last < times.size(); ++last)
            ASSERT_GE(times[last] - times[first], 40 * static_cast<long>(last - first) - 39)
                << "pictures " << first << " to " << last << "\n"
                << report;
}

TEST_F(ScreenShare, WithSoundPublishesTheMicrophoneAsMonoAac) {
    peers::nginx_peer nginx{peers::nginx_peer::with_rtmp{}};
    ASSERT_TRUE(nginx.running()) << nginx.error();
    audio_manager audio;
    audio.on_open(32000);
    screen_capture share(&audio);
    const std::string base = "rtmp://127.0.0.1:" + std::to_string(nginx.rtmp_port()) + "/hls";
    const screen_capture_params params{base.c_str(), "voice", 0, nullptr};
    ASSERT_EQ(share.start(&params), 1);
    // The microphone as the sound layer delivers it: a 10-ms block at 32 kHz every 10 ms.
    // ffprobe asks for the stream first, so it sees the first key frame (the next comes seconds
    // later): the share publishes nothing before the microphone's first samples, which begin once
    // nginx lists ffprobe as the stream's player.
    std::atomic<bool> speaking{true};
    std::atomic<bool> played{false};
    std::thread microphone([&] {
        played = test::wait_until([&] { return nginx.has_player("voice"); }, 30s);
        std::vector<std::int16_t> block(320);
        long sample = 0;
        auto next = std::chrono::steady_clock::now();
        while (speaking) {
            for (auto& s : block)
                s = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 1000 * sample++ / 32000.0));
            audio.on_capture(block.data(), 320);
            next += 10ms;
            std::this_thread::sleep_until(next);
        }
    });
    const std::string report = probe(nginx, "voice", "9000000");
    share.stop();
    speaking = false;
    microphone.join();
    EXPECT_TRUE(played) << "ffprobe never asked nginx for the stream";
    EXPECT_NE(report.find("codec_name=h264"), std::string::npos) << report;
    EXPECT_NE(report.find("codec_name=aac"), std::string::npos) << report;
    EXPECT_NE(report.find("sample_rate=48000"), std::string::npos) << report;
    EXPECT_NE(report.find("channels=1"), std::string::npos) << report;
}

TEST_F(ScreenShare, ReportsWhatKeepsItFromSharing) {
    audio_manager audio;
    screen_capture share(&audio);
    ErrorRecorder errors;
    screen_capture_params params{"http://127.0.0.1/hls", "desk", 1, &errors};
    EXPECT_EQ(share.start(&params), 0);
    // A closed port: the connection fails.
    const std::string closed = "rtmp://127.0.0.1:" + std::to_string(test::closed_port()) + "/hls";
    params.url = closed.c_str();
    ASSERT_EQ(share.start(&params), 1);
    EXPECT_TRUE(test::wait_until([&] { return errors.last == SCERR_RTMP_CONNECT; }));
    share.stop();
    // No screen to read (no X11 display): the grabber cannot be set up.
    errors.last = 0;
    setenv("QEL_SCREEN_SOURCE", "none", 1);
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    ASSERT_EQ(share.start(&params), 1);
    EXPECT_TRUE(test::wait_until([&] { return errors.last == SCERR_CAPTURE_INIT; }));
    share.stop();
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

TEST_F(ScreenShare, AServerThatGoesAwayMidShareIsReported) {
    peers::nginx_peer nginx{peers::nginx_peer::with_rtmp{}};
    ASSERT_TRUE(nginx.running()) << nginx.error();
    audio_manager audio;
    screen_capture share(&audio);
    ErrorRecorder errors;
    const std::string base = "rtmp://127.0.0.1:" + std::to_string(nginx.rtmp_port()) + "/hls";
    const screen_capture_params params{base.c_str(), "gone", 1, &errors};
    ASSERT_EQ(share.start(&params), 1);
    EXPECT_NE(probe(nginx, "gone", "2000000").find("codec_name=h264"), std::string::npos) << "published first";
    EXPECT_EQ(errors.last, 0);
    nginx.stop_nginx();
    EXPECT_TRUE(test::wait_until([&] { return errors.last == SCERR_RTMP_CONNECT; }, 20s));
    share.stop();
}

}  // namespace
}  // namespace qelconf
