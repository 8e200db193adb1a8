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
    std::lock_guard guard(state_->lock);
    state_->queue.push_back(std::move(job));
    if (state_->idle > 0) {
        state_->wake.notify_one();
        return;
    }
    if (state_->live < limit_) {
        ++state_->live;
        threads_.start([state = state_] { work(*state); });
    }
}

void worker_pool::work(shared_state& state) {
    std::unique_lock guard(state.lock);
    for (;;) {
        ++state.idle;
        state.wake.wait(guard, [&state] { return !state.queue.empty() || state.stopping; });
        --state.idle;
        if (state.queue.empty()) break;  // stopping, and nothing left to do
        std::function<void()> job = std::move(state.queue.front());
        state.queue.pop_front();
        guard.unlock();
        job();
        job = nullptr;  // what the job holds goes before it counts as done
        guard.lock();
        ++state.done;
    }
    --state.live;
}

uint64_t worker_pool::jobs_done() const {
    std::lock_guard guard(state_->lock);
    return state_->done;
}

void worker_pool::set_end_limit(std::chrono::milliseconds limit) {
    threads_.set_end_limit(limit);
}

void worker_pool::lift_stop_when_none_live() {
    // A thread an end left running comes back for more work after its job: with the stop lifted
    // it would sleep again, on a pool that may be gone by the time it wakes.
    if (state_->live == 0) state_->stopping = false;
}

void worker_pool::join_all() {
    {
        std::lock_guard guard(state_->lock);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    // A job may be waiting for the UI thread (a SendEvent of its result): the wait serves its
    // queue. A job that queued another one meanwhile may have started a thread: that is waited
    // for too.
    threads_.join_all();
    std::lock_guard guard(state_->lock);
    lift_stop_when_none_live();
}

bool worker_pool::end_all() {
    {
        std::lock_guard guard(state_->lock);
        state_->queue.clear();
        state_->stopping = true;
    }
    state_->wake.notify_all();
    const bool ended = threads_.end_all();
    std::lock_guard guard(state_->lock);
    lift_stop_when_none_live();
    return ended;
}

}  // namespace qel::picview
