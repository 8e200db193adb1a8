#include "framework/thread_svc.h"

namespace vq {

std::chrono::nanoseconds wait_duration(int32_t timeout_ms) {
    if (timeout_ms < 0) return winport::wait_forever;
    return std::chrono::milliseconds(timeout_ms);
}

thread_base::~thread_base() {
    if (thread_.joinable()) thread_.detach();
}

void thread_base::stop() {
    stop_ = true;
}

bool thread_base::is_stop() const {
    return stop_;
}

int thread_base::wait(int32_t timeout_ms) {
    if (!thread_.joinable()) return -2;
    bool finished = false;
    {
        std::unique_lock guard(run_->lock);
        const auto done = [this] { return run_->done; };
        if (timeout_ms < 0) {
            run_->changed.wait(guard, done);
            finished = true;
        } else {
            finished = run_->changed.wait_for(guard, std::chrono::milliseconds(timeout_ms), done);
        }
    }
    if (!finished) {
        thread_.detach();
        return -1;
    }
    thread_.join();
    return 0;
}

bool thread_base::start() {
    if (run_) {
        std::lock_guard guard(run_->lock);
        if (!run_->done) return false;
    }
    // A finished thread nobody waited for is joined at once.
    if (thread_.joinable()) thread_.join();
    auto run = std::make_shared<run_end>();
    stop_ = false;
    try {
        thread_ = std::thread([this, run] {
            svc();
            std::lock_guard guard(run->lock);
            run->done = true;
            run->changed.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    run_ = std::move(run);
    return true;
}

}  // namespace vq
