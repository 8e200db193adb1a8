#include "picview/worker_pool.h"

#include <utility>

#include "framework_ui/ui_thread_waits.h"

namespace qel::picview {

worker_pool::worker_pool(std::size_t threads) : limit_(threads > 0 ? threads : 1) {
    kx::utility::serve_ui_while_waiting(threads_);
}

worker_pool::~worker_pool() {
    join_all();
}

void worker_pool::run(std::function<void()> job) {
    std::lock_guard guard(lock_);
    queue_.push_back(std::move(job));
    if (idle_ > 0) {
        wake_.notify_one();
        return;
    }
    if (live_ < limit_) {
        ++live_;
        threads_.start([this] { work(); });
    }
}

void worker_pool::work() {
    std::unique_lock guard(lock_);
    for (;;) {
        ++idle_;
        wake_.wait(guard, [this] { return !queue_.empty() || stopping_; });
        --idle_;
        if (queue_.empty()) break;  // stopping, and nothing left to do
        std::function<void()> job = std::move(queue_.front());
        queue_.pop_front();
        guard.unlock();
        job();
        job = nullptr;  // what the job holds goes before it counts as done
        guard.lock();
        ++done_;
    }
    --live_;
}

uint64_t worker_pool::jobs_done() const {
    std::lock_guard guard(lock_);
    return done_;
}

void worker_pool::join_all() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    // A job may be waiting for the UI thread (a SendEvent of its result): the wait serves its
    // queue. A job that queued another one meanwhile may have started a thread: that is waited
    // for too.
    threads_.join_all();
    std::lock_guard guard(lock_);
    stopping_ = false;
}

bool worker_pool::end_all() {
    {
        std::lock_guard guard(lock_);
        queue_.clear();
        stopping_ = true;
    }
    wake_.notify_all();
    const bool ended = threads_.end_all();
    std::lock_guard guard(lock_);
    stopping_ = false;
    return ended;
}

}  // namespace qel::picview
