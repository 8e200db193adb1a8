/*
 * Runs one camera for a list of capture jobs from a worker thread. Each pass takes the largest
 * size the jobs want, then opens, resizes or switches the camera, or closes it after about a
 * second without demand. Callers only change the job list and the wanted index under the lock; the
 * worker does the opening and releasing outside it. Frames arrive through on_frame and go to the
 * jobs under that same lock.
 */
#include "meeting_engine/video_source.h"

#include <algorithm>
#include <chrono>

#include "meeting_engine/camera_factory.h"
#include "meeting_engine/engine_clock.h"

namespace qelconf {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kIdleCloseMs = 999;  // of winport's clock
constexpr auto kPass = 199ms;               // real time between passes

}  // namespace

// The worker may run before the constructor ends, so the members it uses must be declared ahead of
// worker_.
video_source::video_source() : worker_([this] { run(); }) {}

video_source::~video_source() {
    close();
}

// May be called again, since a joined worker is no longer joinable, but not from the worker
// itself.
void video_source::close() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        running_ = false;
        signalled_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// Adding a job twice keeps one entry and still returns 1. A new job wakes the worker, so the
// camera need not wait for the next timed pass.
int video_source::add_job(if_video_capture_job* job) {
    if (!job) return 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (std::find(jobs_.begin(), jobs_.end(), job) != jobs_.end()) return 1;
        jobs_.push_back(job);
        signalled_ = true;
    }
    wake_.notify_all();
    return 1;
}

// Jobs are called only under lock_, so after this returns the job gets no more calls. For the same
// reason a job must not add or remove jobs from on_sample.
int video_source::remove_job(if_video_capture_job* job) {
    if (!job) return 0;
    std::lock_guard<std::mutex> hold(lock_);
    auto it = std::find(jobs_.begin(), jobs_.end(), job);
    if (it == jobs_.end()) return 0;
    jobs_.erase(it);
    return 1;
}

int video_source::set_camera(int index) {
    std::lock_guard<std::mutex> hold(lock_);
    wanted_index_ = static_cast<std::int16_t>(index);
    return 1;
}

unsigned video_source::enum_cameras(std::string* names, unsigned max) {
    return camera_factory::instance().enum_names(names, max);
}

int video_source::open_camera_index() const {
    std::lock_guard<std::mutex> hold(lock_);
    return camera_ ? camera_index_ : -1;
}

std::uint64_t video_source::passes() const {
    std::lock_guard<std::mutex> hold(lock_);
    return passes_;
}

void video_source::on_frame(if_camera* source, if_media_sample* picture) {
    std::lock_guard<std::mutex> hold(lock_);
    // Drops late frames from a camera that has been replaced or is being released, as camera_ is
    // changed before the release.
    if (!source || source != camera_) return;
    for (if_video_capture_job* job : jobs_) job->on_sample(picture);
}

void video_source::run() {
    std::unique_lock<std::mutex> hold(lock_);
    while (running_) {
        hold.unlock();
        pass();
        hold.lock();
        ++passes_;
        // The flag keeps a signal given during pass(), when nobody is waiting, so the next pass
        // follows at once.
        wake_.wait_for(hold, kPass, [this] { return signalled_; });
        signalled_ = false;
    }
    hold.unlock();
    release_camera();
}

// The camera is released outside the lock: its capture thread may be waiting for the lock in
// on_frame, and releasing joins that thread.
void video_source::release_camera() {
    if_camera* camera = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        std::swap(camera, camera_);
    }
    if (camera) camera->release();
}

void video_source::pass() {
    std::uint32_t wanted = 0;
    int index = 0;
    if_camera* camera = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (if_video_capture_job* job : jobs_) wanted = std::max(wanted, job->wanted_size());
        index = wanted_index_;
        camera = camera_;
        // Another index counts as no camera only while a job wants pictures; otherwise the open
        // one is left to the idle clock.
        if (camera && camera_index_ != index && wanted != 0) camera = nullptr;
    }
    if (wanted == 0) {
        if (!camera) return;
        // The first idle pass only starts the clock. With passes exactly 199 ms apart, the one at
        // 995 ms keeps the camera and the one at 1194 ms closes it.
        if (!idle_clock_running_) {
            idle_clock_running_ = true;
            idle_since_ms_ = engine_now_ms();
        } else if (engine_now_ms() - idle_since_ms_ > kIdleCloseMs) {
            idle_clock_running_ = false;
            release_camera();
        }
        return;
    }
    idle_clock_running_ = false;
    if (!camera) {
        release_camera();  // opened for another index, or none
    } else if (wanted != asked_size_) {
        asked_size_ = wanted;
        if (camera->open(wanted, this)) camera->run();
        return;
    } else {
        return;
    }
    if_camera* opened = camera_factory::instance().open(index);
    // With camera_ still null, the next pass tries again while a job wants pictures.
    if (!opened) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Stored before the camera runs, or on_frame would reject its first frames.
        camera_ = opened;
        camera_index_ = index;
    }
    if (opened->open(wanted, this)) {
        opened->run();
        asked_size_ = wanted;
    }
}

}  // namespace qelconf
