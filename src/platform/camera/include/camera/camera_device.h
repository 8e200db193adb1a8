#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The PC's cameras: devices, their formats and controls, and capture on a thread of the layer.
namespace qelcam {

// Pixel formats by four-character code, first character in the most significant byte: 'MJPG',
// 'I420', 'YV12', 'YUY2', 'NV12', 'YVYU', 'UYVY', 'RGBA' (32-bit) and 'RGB ' (24-bit). RGB
// pictures are delivered bottom-up (B, G, R in memory), rows padded to 4 bytes.
constexpr std::uint32_t fourcc(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8 | static_cast<unsigned char>(d);
}

struct video_mode {
    std::uint32_t format = 0;
    int width = 0;
    int height = 0;
    int frames_per_second = 0;
    bool operator==(const video_mode&) const = default;
};

// One captured picture; valid during the call only. Start time in 100-ns units of the device's
// clock (it may restart).
struct camera_picture {
    const std::uint8_t* data;
    std::size_t length;
    std::int64_t start_time;
};
using picture_sink = std::function<void(const camera_picture&)>;

// A control's range and value.
struct control_value {
    std::int32_t minimum, maximum, default_value, step, flags, value;
};

// Controls: picture controls 0..9 (brightness, contrast, hue, saturation, sharpness, gamma,
// colour enable, white balance, backlight compensation, gain), camera controls 100..106 (pan,
// tilt, roll, zoom, exposure, iris, focus). Flags: 1 automatic, 2 manual.
class camera_capture {
public:
    virtual ~camera_capture() = default;
    virtual std::vector<video_mode> modes() = 0;
    // The mode the device is set to now.
    virtual video_mode current_mode() = 0;
    // Starts delivering pictures of the mode to the sink on the layer's thread.
    virtual bool start(const video_mode& mode, picture_sink sink) = 0;
    // Returns once the capture thread has ended: no picture is delivered afterwards.
    virtual void stop() = 0;
    virtual bool get_control(int property, control_value* out) = 0;
    virtual bool set_control(int property, int value, bool automatic) = 0;
};

class camera_backend {
public:
    virtual ~camera_backend() = default;
    virtual std::vector<std::string> device_names() = 0;
    // Null when there is no such device or it cannot be opened.
    virtual std::unique_ptr<camera_capture> open(std::size_t index) = 0;
};

// The process's backend: V4L2 (/dev/video*), or when QEL_CAMERA_BACKEND is "gstreamer" the
// scripted test devices of the file QEL_CAMERA_DEVICES (docs/camera.md).
camera_backend& backend();

}  // namespace qelcam
