#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include "camera/camera_device.h"

namespace {

using namespace std::chrono_literals;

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
    ASSERT_TRUE(camera->start(modes.front(), [&](const qelcam::camera_picture& picture) {
        if (picture.length > 0) ++pictures;
    }));
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (pictures == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    camera->stop();
    const int seen = pictures;
    EXPECT_GT(seen, 0);
    // Nothing arrives once stop returned.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(pictures, seen);
}

}  // namespace
