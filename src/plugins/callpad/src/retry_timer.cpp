#include "retry_timer.h"

#include "winport/clock.h"

namespace qel::callpad {
namespace {

// The process clock may be a test's, moved by hand: the wait looks at it this often.
constexpr auto clock_look = std::chrono::milliseconds(5);

}  // namespace

retry_timer::~retry_timer() {
    std::unique_lock guard(lock_);
    stop_thread(guard);
}

void retry_timer::stop_thread(std::unique_lock<std::mutex>& guard) {
    cancelled_ = true;
    id_ = 0;
    changed_.notify_all();
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        // Set again from its own callback: the thread ends by itself right after.
        thread_.detach();
        return;
    }
    std::thread ending = std::move(thread_);
    guard.unlock();
    ending.join();
    guard.lock();
}

uint32_t retry_timer::set(std::chrono::milliseconds delay, std::function<void()> callback) {
    std::unique_lock guard(lock_);
    stop_thread(guard);
    cancelled_ = false;
    if (++next_id_ == 0) ++next_id_;
    id_ = next_id_;
    const uint32_t id = id_;
    const auto due = winport::clock().steady_now() + delay;
    thread_ = std::thread([this, id, due, callback = std::move(callback)] {
        std::unique_lock wait(lock_);
        while (!cancelled_ && id_ == id && winport::clock().steady_now() < due) changed_.wait_for(wait, clock_look);
        if (cancelled_ || id_ != id) return;
        id_ = 0;
        wait.unlock();
        callback();
    });
    return id;
}

bool retry_timer::kill(uint32_t id) {
    std::unique_lock guard(lock_);
    if (id == 0 || id != id_) return false;
    stop_thread(guard);
    return true;
}

uint32_t retry_timer::pending() const {
    std::lock_guard guard(lock_);
    return id_;
}

}  // namespace qel::callpad
