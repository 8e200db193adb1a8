/*
 * Runs one capture against real hardware: it opens the first camera, streams in its first mode
 * until a non-empty picture arrives, then stops and checks that neither a thread nor a picture
 * outlives the stop. On a machine without /dev/video0 the test skips itself.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>

#include "camera/camera_device.h"
#include "hang_guard.h"

namespace {

using namespace std::chrono_literals;

// Linux lists one entry per thread of the process in /proc/self/task, so the number of entries is
// the thread count.
std::size_t running_threads() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

TEST(V4l2Camera, CapturesFromTheFirstDevice) {
    if (!std::filesystem::exists("/dev/video0")) {
        GTEST_SKIP() << "no /dev/video0 on this machine: the V4L2 smoke test is skipped";
    }
    qelcam::camera_backend& backend = qelcam::backend();
    ASSERT_FALSE(backend.device_names().empty());
    std::unique_ptr<qelcam::camera_capture> camera = backend.open(0);
    ASSERT_NE(camera, nullptr);
    const std::vector<qelcam::video_mode> modes = camera->modes();
    ASSERT_FALSE(modes.empty());
    std::atomic<int> pictures{0};
    // Taken after the open and before start, so it is the level the count must fall back to after
    // stop.
    const std::size_t threads = running_threads();
    ASSERT_TRUE(camera->start(modes.front(), [&](const qelcam::camera_picture& picture) {
        if (picture.length > 0) ++pictures;
    }));
    EXPECT_TRUE(hang_guard::poll_until([&] { return pictures > 0; }, 5s, 10ms)) << "a picture came";
    camera->stop();
    const int seen = pictures;
    // Nothing arrives once stop returned: the capture's thread is gone (a joined thread may stay
    // listed a moment after its join).
    EXPECT_TRUE(hang_guard::poll_until([&] { return running_threads() <= threads; }, 5s)) << "the capture ended";
    EXPECT_EQ(pictures, seen);
}

}  // namespace
