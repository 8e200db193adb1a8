#pragma once

#include <camera/camera_device.h>
#include <functional>
#include <memory>
#include <mutex>

#include "playlib/h264_coder.h"
#include "playlib/video_picture.h"

struct SwsContext;

namespace playlib {

// One camera of the camera layer, its pictures converted to I420 of the size asked for (scaled
// when the device's mode differs) and handed to a sink on the layer's capture thread.
class camera_source {
public:
    using sink = std::function<void(const i420_picture&)>;

    camera_source() = default;
    ~camera_source();
    camera_source(const camera_source&) = delete;
    camera_source& operator=(const camera_source&) = delete;

    // Opens camera `index` of the layer's list in the mode nearest to `width` x `height`
    // (uncompressed formats before Motion JPEG) and starts it; false for no such camera.
    bool open(int index, int width, int height, sink to);
    // Returns once no picture is delivered any more.
    void close();
    // Pictures from now on come at this size.
    void set_size(int width, int height);
    int frames_per_second() const { return frames_per_second_; }
    bool is_open() const { return device_ != nullptr; }

private:
    void captured(const qelcam::camera_picture& picture);

    std::unique_ptr<qelcam::camera_capture> device_;
    uint32_t format_ = 0;
    int mode_width_ = 0;
    int mode_height_ = 0;
    int frames_per_second_ = 0;
    sink sink_;
    std::mutex size_lock_;
    int width_ = 0;
    int height_ = 0;
    // The capture thread's.
    SwsContext* scaler_ = nullptr;
    std::unique_ptr<video_decoder> jpeg_;
    i420_picture decoded_;
    i420_picture out_;
};

}  // namespace playlib
