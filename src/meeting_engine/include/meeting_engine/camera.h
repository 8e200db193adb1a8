#pragma once

#include <cstdint>
#include <string>

#include "meeting_engine/media_sample.h"

namespace qelconf {

class if_camera_config;

// The six values a camera control reports.
struct camera_property {
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t default_value;
    std::int32_t step;
    std::int32_t flags;
    std::int32_t value;
};

// One opened camera device. Sizes are packed: width << 16 | height.
class if_camera {
public:
    class Callback {
    public:
        // On the camera's streaming thread; the picture is released after the call (keep it by
        // adding a reference).
        virtual void on_frame(if_camera* source, if_media_sample* picture) = 0;

    protected:
        ~Callback() = default;
    };

    virtual void release() = 0;
    virtual std::string get_name() = 0;
    virtual std::uint32_t get_size() = 0;
    virtual if_camera_config* get_config() = 0;
    virtual bool open(std::uint32_t size, Callback* callback) = 0;
    virtual void close() = 0;
    virtual bool run() = 0;
    virtual bool stop() = 0;

protected:
    ~if_camera() = default;
};

// Properties below 100 are picture controls (brightness 0, contrast 1, hue 2, saturation 3,
// sharpness 4, gamma 5, colour enable 6, white balance 7, backlight compensation 8, gain 9);
// from 100 on camera controls (pan 100, tilt 101, roll 102, zoom 103, exposure 104, iris 105,
// focus 106). Mode 1 asks for automatic control.
class if_camera_config {
public:
    virtual bool get(int property, camera_property* out) = 0;
    virtual bool set(int property, int value, int mode) = 0;
    virtual void release() = 0;

protected:
    ~if_camera_config() = default;
};

// A consumer of camera pictures (the stream sender, the preview).
class if_video_capture_job {
public:
    // Packed size wanted; 0 = nothing wanted now.
    virtual std::uint32_t wanted_size() = 0;
    virtual void on_sample(if_media_sample* picture) = 0;

protected:
    ~if_video_capture_job() = default;
};

}  // namespace qelconf
