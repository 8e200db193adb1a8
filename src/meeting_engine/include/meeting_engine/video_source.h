#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "meeting_engine/camera.h"

namespace qelconf {

class if_video_source {
public:
    // 1 when listed (a listed job stays listed once); 0 for null.
    virtual int add_job(if_video_capture_job* job) = 0;
    // 1 when it was listed.
    virtual int remove_job(if_video_capture_job* job) = 0;
    // The worker switches cameras within about 200 ms.
    virtual int set_camera(int index) = 0;
    virtual unsigned enum_cameras(std::string* names, unsigned max) = 0;

protected:
    ~if_video_source() = default;
};

// Shares one open camera among its jobs: opened at the largest size they want, switched when the
// index changes, closed one second (winport's clock) after nobody wants pictures.
class video_source final : public if_video_source, public if_camera::Callback {
public:
    video_source();
    // Wakes the worker and waits for it without a limit; the camera is released by then.
    ~video_source();
    // The same, early (the media factory's close); jobs may still be added but get no pictures.
    void close();
    video_source(const video_source&) = delete;
    video_source& operator=(const video_source&) = delete;

    int add_job(if_video_capture_job* job) override;
    int remove_job(if_video_capture_job* job) override;
    int set_camera(int index) override;
    unsigned enum_cameras(std::string* names, unsigned max) override;
    void on_frame(if_camera* source, if_media_sample* picture) override;

    // The index of the open camera, -1 with none (the worker's state, for those who watch it).
    int open_camera_index() const;
    // The worker's passes so far: one that ended after a change began after it too, once two
    // more have ended.
    std::uint64_t passes() const;

private:
    void run();
    void pass();
    void release_camera();

    mutable std::mutex lock_;  // jobs, camera pointer, index
    std::vector<if_video_capture_job*> jobs_;
    std::condition_variable wake_;
    bool signalled_ = false;
    bool running_ = true;
    int wanted_index_ = 0;
    if_camera* camera_ = nullptr;
    int camera_index_ = -1;
    std::uint64_t passes_ = 0;

    // The worker's own.
    std::uint32_t asked_size_ = 0;
    bool idle_clock_running_ = false;
    std::int64_t idle_since_ms_ = 0;
    std::thread worker_;
};

}  // namespace qelconf
