#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "meeting_engine/camera.h"
#include "meeting_engine/pixel_converters.h"

namespace qelconf {

struct mjpeg_context;
class video_sample_pool;

// A format a camera offers or delivers.
struct camera_media_type {
    std::uint32_t subtype;  // camera_mjpg, camera_i420, ...
    int width;
    int height;
};

// The end of a camera's capture: accepts the one format the camera chose, passes about 31
// pictures a second, converts each to I420 in a pooled picture and hands it to the callback.
class CSinkPin {
public:
    CSinkPin();
    ~CSinkPin();
    CSinkPin(const CSinkPin&) = delete;
    CSinkPin& operator=(const CSinkPin&) = delete;

    // Before pictures flow. False for a format without a converter.
    bool configure(std::uint32_t subtype, int width, int height, if_camera::Callback* callback,
                   if_camera* camera);
    // Only the configured format at the configured size.
    bool check_media_type(const camera_media_type* type) const;
    // One picture as the camera delivered it; start time in 100-ns units. On the streaming thread.
    void receive(const std::uint8_t* data, std::size_t length, std::int64_t start_time);
    // Pictures dropped because their buffer was shorter than their format needs.
    std::uint64_t short_pictures() const { return short_pictures_; }

private:
    bool convert(const std::uint8_t* data, std::size_t length, std::uint8_t* y);

    if_camera::Callback* callback_ = nullptr;
    if_camera* camera_ = nullptr;
    video_sample_pool* pool_;
    pixel_converter converter_ = nullptr;
    std::uint32_t subtype_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::int64_t next_time_ = 0;
    mjpeg_context* mjpeg_ = nullptr;
    std::atomic<std::uint64_t> short_pictures_{0};
};

}  // namespace qelconf
