#include "retry_timer.h"

#include "interface/log_interface.h"

namespace qel::callpad {
namespace {

// The process clock may be a test's, moved by hand: the wait looks at it this often.
constexpr auto clock_look = std::chrono::milliseconds(5);

}  // namespace

retry_timer::~retry_timer() {
    {
        std::lock_guard guard(lock_);
        ending_ = true;
        id_ = 0;
        callback_ = nullptr;
    }
    changed_.notify_all();
    // Unbounded: a callback runs into the timer's owner, which goes right after.
    thread_.cancel_and_join_all();
}

void retry_timer::wait_for_callback(std::unique_lock<std::mutex>& guard) {
    changed_.wait(guard, [this] { return calling_ == std::thread::id() || calling_ == std::this_thread::get_id(); });
}

uint32_t retry_timer::set(std::chrono::milliseconds delay, std::function<void()> callback) {
    std::unique_lock guard(lock_);
    wait_for_callback(guard);
    if (++next_id_ == 0) ++next_id_;
    const uint32_t id = id_ = next_id_;
    callback_ = std::move(callback);
    due_ = winport::clock().steady_now() + delay;
    if (!started_) {
        started_ = thread_.start([this] { run(); });
        if (!started_) QEL_LOG_ERROR(L"retry_timer::set(): no thread for the timer");
    }
    guard.unlock();
    changed_.notify_all();
    return id;
}

bool retry_timer::kill(uint32_t id) {
    std::unique_lock guard(lock_);
    if (id == 0 || id != id_) return false;
    id_ = 0;
    callback_ = nullptr;
    wait_for_callback(guard);
    guard.unlock();
    changed_.notify_all();
    return true;
}

uint32_t retry_timer::pending() const {
    std::lock_guard guard(lock_);
    return id_;
}

void retry_timer::run() {
    std::unique_lock guard(lock_);
    while (!ending_) {
        if (id_ == 0) {
            changed_.wait(guard);
            continue;
        }
        if (winport::clock().steady_now() < due_) {
            changed_.wait_for(guard, clock_look);
            continue;
        }
        id_ = 0;
        std::function<void()> callback = std::move(callback_);
        callback_ = nullptr;
        calling_ = std::this_thread::get_id();
        guard.unlock();
        callback();
        callback = nullptr;
        guard.lock();
        calling_ = std::thread::id();
        changed_.notify_all();
    }
}

}  // namespace qel::callpad
