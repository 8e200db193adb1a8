/*
 * Runs posted jobs one at a time on its own thread, in posting order; destruction drops the
 * waiting jobs and waits for the running one.
 */
#include "player/worker.h"

namespace qel::player {

worker::worker() : thread_([this] { run(); }) {}

worker::~worker() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    thread_.join();
}

void worker::post(std::function<void()> job) {
    {
        std::lock_guard guard(lock_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void worker::run() {
    std::unique_lock guard(lock_);
    while (true) {
        wake_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Unlocked during the job, so post() need not wait for it and a job may itself post.
        guard.unlock();
        job();
        guard.lock();
    }
}

}  // namespace qel::player
