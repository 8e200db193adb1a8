/*
 * One worker thread delivers the notices: raise sets a flag and wakes it, and it calls a copy of
 * the callback with the lock released.
 */
#include "change_notifier.h"

namespace sndio {

change_notifier::change_notifier() : thread_([this] { run(); }) {}

change_notifier::~change_notifier() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void change_notifier::set(change_callback callback) {
    std::unique_lock guard(lock_);
    // On the notice's own thread this wait would never end, as running_ clears only after the
    // callback returns.
    if (std::this_thread::get_id() != thread_.get_id()) idle_.wait(guard, [this] { return !running_; });
    callback_ = std::move(callback);
}

void change_notifier::raise() {
    {
        std::lock_guard guard(lock_);
        pending_ = true;
    }
    wake_.notify_one();
}

void change_notifier::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return pending_ || stopping_; });
        if (stopping_) return;
        pending_ = false;
        change_callback callback = callback_;
        running_ = true;
        guard.unlock();
        if (callback) callback();
        // Destroys the copy and what it captured before a waiting set may return.
        callback = nullptr;
        guard.lock();
        running_ = false;
        idle_.notify_all();
    }
}

}  // namespace sndio
