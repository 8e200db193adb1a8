#include "picview/worker_pool.h"

#include <chrono>
#include <uilib/dispatcher.h>
#include <utility>

namespace qel::picview {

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
        threads_.emplace_back([this] { work(); });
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
    const auto all_ended = [this] {
        std::lock_guard guard(lock_);
        return live_ == 0;
    };
    // A job may be waiting for the UI thread (a SendEvent of its result): the UI thread serves
    // its queue until every thread has ended.
    if (UiLib::Dispatcher::IsMainThread()) {
        UiLib::Dispatcher::ServeUntil([&] {
            if (all_ended()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return false;
        });
    }
    // A job that queued another one meanwhile may have started a thread after the wait.
    for (;;) {
        std::vector<std::thread> ended;
        {
            std::lock_guard guard(lock_);
            ended.swap(threads_);
            if (ended.empty()) {
                stopping_ = false;
                return;
            }
        }
        for (std::thread& thread : ended) thread.join();
    }
}

}  // namespace qel::picview
