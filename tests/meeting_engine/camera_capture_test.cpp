/*
 * Runs the camera path from the choice of a format up to the picture in a window, with scripted
 * sources in place of real cameras. Each test that opens a camera first writes its device list,
 * then opens a camera directly or lets video_source do it, and a Recorder collects the pictures.
 * The video source works in repeated passes on its own, so the tests change something and then
 * wait for the effect. Jobs are declared after the source and so destroyed before it, which is why
 * they are removed first.
 */
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>
#include <winport/clock.h>

#include "meeting_engine/camera_factory.h"
#include "meeting_engine/camera_format.h"
#include "meeting_engine/camera_preview.h"
#include "meeting_engine/pixel_converters.h"
#include "meeting_engine/video_source.h"
#include "render_window.h"
#include "wait_until.h"

namespace qelconf {
namespace {

using namespace std::chrono_literals;
using qelcam::video_mode;

// The cameras of this program are the layer's scripted GStreamer sources; each test writes the
// devices it needs (the script is read on every look).
class CameraScript : public ::testing::Environment {
public:
    // The process id keeps test programs that run at the same time from overwriting each other's
    // script.
    static std::string path() { return "/tmp/qelconf-cameras-" + std::to_string(getpid()); }
    static void write(const std::vector<std::string>& lines) {
        // Opening the stream empties the file, so a test replaces the devices of the test before
        // it.
        std::ofstream out(path());
        for (const std::string& line : lines) out << line << '\n';
    }
    void SetUp() override {
        setenv("QEL_CAMERA_BACKEND", "gstreamer", 1);
        setenv("QEL_CAMERA_DEVICES", path().c_str(), 1);
    }
    void TearDown() override { std::remove(path().c_str()); }
};
// Runs before main, so the environment is registered when the tests start. GoogleTest takes
// ownership of the object and deletes it.
const auto* const kScript = ::testing::AddGlobalTestEnvironment(new CameraScript);

// Width in the upper 16 bits, height in the lower: 640 x 480 is 0x028001E0. Both sides must lie
// between 0 and 65535, or they would spill into each other.
constexpr std::uint32_t packed(int width, int height) {
    return static_cast<std::uint32_t>(width) << 16 | static_cast<std::uint32_t>(height);
}

TEST(CameraFormat, ChoosesTheNearestSizeAndTheFormatByPreference) {
    const std::vector<std::uint32_t> sizes = {packed(320, 240), packed(640, 480), packed(1280, 720)};
    const struct {
        std::uint32_t wanted, chosen;
    } nearest[] = {
        {packed(640, 480), packed(640, 480)},
        {packed(800, 600), packed(640, 480)},
        {packed(1920, 1080), packed(1280, 720)},
        {packed(16, 16), packed(320, 240)},
    };
    // The nearest size may be smaller or larger than the wish: 800 x 600 goes down to 640 x 480,
    // 16 x 16 goes up to 320 x 240.
    for (const auto& c : nearest) EXPECT_EQ(nearest_size(sizes, c.wanted), c.chosen) << std::hex << c.wanted;
    // With no sizes to choose from the answer is 0, which is no valid packed size.
    EXPECT_EQ(nearest_size({}, packed(640, 480)), 0u);

    const std::vector<video_mode> modes = {
        {camera_yuy2, 1280, 720, 30}, {camera_mjpg, 1280, 720, 30}, {camera_nv12, 640, 360, 30},
        {camera_yuy2, 640, 360, 30},  {camera_rgb24, 640, 360, 30}, {camera_mjpg, 640, 360, 30},
        {camera_rgb32, 320, 240, 30}, {camera_i420, 160, 120, 30},  {camera_yv12, 160, 120, 30},
    };
    // The nine modes share four sizes: 1280 x 720, 640 x 360, 320 x 240 and 160 x 120.
    EXPECT_EQ(distinct_sizes(modes).size(), 4u);
    const struct {
        std::uint32_t size, format;
    } choices[] = {
        {packed(1280, 720), camera_mjpg},  // at least 480 high: MJPG first
        {packed(640, 360), camera_yuy2},   // lower: YUY2 before NV12, RGB and MJPG
        {packed(320, 240), camera_rgb32},
        {packed(160, 120), camera_i420},
    };
    for (const auto& c : choices) {
        const auto mode = choose_mode(modes, c.size);
        ASSERT_TRUE(mode.has_value());
        EXPECT_EQ(mode->format, c.format) << std::hex << c.size;
    }
    // At 360 lines MJPG is not taken even when it is the only mode, so a caller has to handle an
    // empty result.
    EXPECT_FALSE(choose_mode({{camera_mjpg, 640, 360, 30}}, packed(640, 360)).has_value());
}

// Records what a camera or the video source hands out.
class Recorder : public if_camera::Callback, public if_video_capture_job {
public:
    explicit Recorder(std::uint32_t wanted = 0) : wanted_(wanted) {}
    std::uint32_t wanted_size() override { return wanted_; }
    // Passes on to on_sample, so the same recorder serves as a camera's callback and as a job of
    // the video source.
    void on_frame(if_camera*, if_media_sample* picture) override { on_sample(picture); }
    void on_sample(if_media_sample* picture) override {
        video_format format{};
        picture->get_attribute(attribute_video_format, &format, sizeof format);
        // The test thread polls these values while pictures arrive, so writer and readers share
        // one lock.
        std::lock_guard<std::mutex> hold(lock_);
        timestamps_.push_back(picture->timestamp());
        last_size_ = packed(static_cast<int>(format.width), static_cast<int>(format.height));
        // Two thirds of an I420 picture are luma, so a third of its size is the middle of the luma
        // plane. For 640 x 480 that is 460800 / 3 = 153600, the first pixel of row 240.
        last_luma_ = picture->data()[picture->size() / 3];
    }
    std::size_t count() const {
        std::lock_guard<std::mutex> hold(lock_);
        return timestamps_.size();
    }
    std::vector<std::uint64_t> timestamps() const {
        std::lock_guard<std::mutex> hold(lock_);
        return timestamps_;
    }
    std::uint32_t last_size() const {
        std::lock_guard<std::mutex> hold(lock_);
        return last_size_;
    }
    int last_luma() const {
        std::lock_guard<std::mutex> hold(lock_);
        return last_luma_;
    }
    void set_wanted(std::uint32_t wanted) { wanted_ = wanted; }

private:
    std::atomic<std::uint32_t> wanted_;
    mutable std::mutex lock_;
    std::vector<std::uint64_t> timestamps_;
    std::uint32_t last_size_ = 0;
    // -1 means that no picture has come yet; a real luma value is 0 to 255.
    int last_luma_ = -1;
};

// A pass every 200 ms and the old camera's stop; the sanitizers slow GStreamer's state changes
// down by seconds.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr auto kSwitchLimit = 5s;
#else
constexpr auto kSwitchLimit = 700ms;
#endif

TEST(CameraCapture, ASixtyPictureSourcePassesAboutThirtyOneASecond) {
    CameraScript::write({"Fast camera|smpte|YUY2 320x240@60"});
    if_camera* camera = camera_factory::instance().open(0);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->get_name(), "Fast camera");
    Recorder recorder;
    ASSERT_TRUE(camera->open(packed(640, 480), &recorder));
    // The wish was 640 x 480, but the only size on offer wins.
    EXPECT_EQ(camera->get_size(), packed(320, 240));
    ASSERT_TRUE(camera->run());
    ASSERT_TRUE(test::wait_until([&] { return recorder.count() >= 20; }));
    // The camera was given the recorder's address, so it is released while the recorder still
    // exists.
    camera->release();
    // Counted against the pictures' own times (the source's clock).
    const std::vector<std::uint64_t> times = recorder.timestamps();
    const double seconds = static_cast<double>(times.back() - times.front()) / 1000.0;
    // N pictures span N - 1 intervals. If every other picture of 60 passes, 20 of them cover 19 x
    // 33.3 ms = 0.633 s, and 19 / 0.633 gives 30.
    const double rate = static_cast<double>(times.size() - 1) / seconds;
    EXPECT_GT(rate, 28.0);
    EXPECT_LT(rate, 34.0);
    EXPECT_EQ(recorder.last_size(), packed(320, 240));
}

TEST(CameraCapture, MissingDevicesAndControlsFailCleanly) {
    CameraScript::write({"Only camera|smpte|I420 320x240@30"});
    EXPECT_EQ(camera_factory::instance().open(1), nullptr);
    EXPECT_EQ(camera_factory::instance().open(-1), nullptr);
    if_camera_config* config = camera_factory::instance().open_config(0);
    ASSERT_NE(config, nullptr);
    camera_property property{};
    EXPECT_FALSE(config->get(0, &property));
    EXPECT_FALSE(config->set(103, 5, 2));
    config->release();
    if_camera* camera = camera_factory::instance().open(0);
    // run needs a successful open first; without it, it reports false, and the camera still has to
    // be released.
    EXPECT_FALSE(camera->run());  // not opened
    camera->release();
}

TEST(CameraCapture, EnumeratesAtMostAHundredNames) {
    std::vector<std::string> lines;
    for (int i = 0; i < 150; ++i) lines.push_back("Camera " + std::to_string(i) + "|smpte|I420 160x120@30");
    CameraScript::write(lines);
    std::vector<std::string> names(200);
    // The count is the smallest of the number of devices, the room in the array and 100. With 150
    // devices, room for 200 gives 100 and room for 3 gives 3.
    EXPECT_EQ(camera_factory::instance().enum_names(names.data(), 200), 100u);
    EXPECT_EQ(names[99], "Camera 99");
    EXPECT_EQ(camera_factory::instance().enum_names(names.data(), 3), 3u);
}

TEST(VideoSource, SharesOneCameraAtTheLargestWantedSize) {
    CameraScript::write({"Camera|smpte|YUY2 320x240@30;YUY2 640x480@30;YUY2 1280x720@30"});
    video_source source;
    Recorder small(packed(320, 240)), large(packed(640, 480));
    source.add_job(&small);
    // A job added twice must take one place only, since the single remove at the end has to be
    // enough.
    source.add_job(&small);
    source.add_job(&large);
    ASSERT_TRUE(test::wait_until([&] { return small.count() >= 3 && large.count() >= 3; }));
    // The small job gets the larger picture too, because both share one camera. The 1280 x 720
    // mode stays unused, as nobody asked for it.
    EXPECT_EQ(small.last_size(), packed(640, 480));
    EXPECT_EQ(large.last_size(), packed(640, 480));
    EXPECT_EQ(source.open_camera_index(), 0);
    EXPECT_EQ(source.remove_job(&large), 1);
    EXPECT_EQ(source.remove_job(&large), 0);
    // The largest wish is now 320 x 240: the camera is connected again at that size.
    ASSERT_TRUE(test::wait_until([&] { return small.last_size() == packed(320, 240); }));
    source.remove_job(&small);
}

TEST(VideoSource, SwitchesCamerasWhenTheIndexChanges) {
    CameraScript::write({"White|white|I420 640x480@30", "Black|black|I420 640x480@30"});
    video_source source;
    Recorder job(packed(640, 480));
    source.add_job(&job);
    ASSERT_TRUE(test::wait_until([&] { return job.last_luma() > 200; }));
    const auto changed = std::chrono::steady_clock::now();
    source.set_camera(1);
    // The next pass (every 200 ms) closes the old camera and opens the new one.
    ASSERT_TRUE(test::wait_until([&] { return source.open_camera_index() == 1; }));
    const auto switched = std::chrono::steady_clock::now() - changed;
    // The index alone shows only that the new camera is open. The wait for dark pictures below
    // proves that its pictures reach the job.
    EXPECT_LT(switched, kSwitchLimit);
    ASSERT_TRUE(test::wait_until([&] { return job.last_luma() >= 0 && job.last_luma() < 30; }));
    source.remove_job(&job);
}

TEST(VideoSource, ClosesTheCameraOneSecondAfterTheLastConsumerLeft) {
    CameraScript::write({"Camera|smpte|I420 320x240@30"});
    winport::ManualClock clock;
    // Installed before the source is made and taken out after it is gone, so the source sees the
    // manual clock for its whole life.
    winport::ScopedClock installed(clock);
    video_source source;
    Recorder job(packed(320, 240));
    source.add_job(&job);
    ASSERT_TRUE(test::wait_until([&] { return job.count() >= 1; }));
    // The idle second is counted from the first pass that finds nobody, so the clock moves only
    // once such a pass has been made.
    const auto passed_after = [&source](std::uint64_t seen) {
        // Two more passes, because the first one counted may already have been under way when the
        // test changed something. The second surely began afterwards.
        return test::wait_until([&] { return source.passes() >= seen + 2; });
    };
    source.remove_job(&job);
    // Passes go by without the clock moving: the camera stays open.
    ASSERT_TRUE(passed_after(source.passes()));
    EXPECT_EQ(source.open_camera_index(), 0);
    clock.advance(900ms);
    ASSERT_TRUE(passed_after(source.passes()));
    EXPECT_EQ(source.open_camera_index(), 0);
    // The idle time is now 900 + 200 = 1100 ms, past the second, so a following pass has to close
    // the camera.
    clock.advance(200ms);
    EXPECT_TRUE(test::wait_until([&] { return source.open_camera_index() == -1; }, 2s));
}

TEST(CameraPreview, ShowsTheCameraInARenderer) {
    CameraScript::write({"Camera|red|YUY2 640x480@30"});
    video_source source;
    // The preview keeps a pointer to the source, so it is declared later and destroyed earlier.
    camera_preview_impl preview(&source);
    EXPECT_EQ(preview.wanted_size(), packed(640, 480));
    test::RenderWindow window(320, 240);
    if_video_renderer* renderer = nullptr;
    ASSERT_EQ(new_video_renderer(window.GetHWND(), 0, &renderer), 1);
    const RECT rect{0, 0, 320, 240};
    preview.start(0, renderer, &rect);
    EXPECT_TRUE(test::grab_shows(window, {10, 10, 310, 230}, QColor(255, 0, 0), 24));
    // Stopped before the renderer is released, as the preview draws into it. After the stop there
    // is no frame to fetch, so get_frame gives 0.
    preview.stop();
    render_frame frame{};
    EXPECT_EQ(preview.get_frame(&frame), 0);
    renderer->release();
}

}  // namespace
}  // namespace qelconf
