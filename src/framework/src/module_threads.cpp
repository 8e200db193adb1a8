#include "framework/module_threads.h"

#include <algorithm>

#include "interface/log_interface.h"
#include "winport/module.h"

namespace qel::kx::utility {

namespace {

// Keeps the module whose code this is mapped: a thread still runs in it.
void keep_module_mapped() {
    winport::keep_module_resident(reinterpret_cast<const void*>(&keep_module_mapped));
    QEL_LOG_ERROR(L"module_threads::end_all(): a worker still runs; the module stays loaded");
}

}  // namespace

std::list<module_threads::worker> module_threads::take_ended() {
    std::list<worker> ended;
    for (auto it = workers_.begin(); it != workers_.end();) {
        const auto next = std::next(it);
        if (*it->ended) ended.splice(ended.end(), workers_, it);
        it = next;
    }
    return ended;
}

void module_threads::start(std::function<void()> work) {
    std::list<worker> ended;
    {
        std::lock_guard hold(state_->mutex);
        ended = take_ended();
        worker& added = workers_.emplace_back();
        added.thread =
            std::thread([work = std::move(work), ended_flag = added.ended, state = state_]() mutable {
                work();
                work = nullptr;  // what the work holds goes before it counts as ended
                {
                    std::lock_guard done(state->mutex);
                    *ended_flag = true;
                }
                state->changed.notify_all();
            });
    }
    for (worker& done : ended) done.thread.join();
}

uint64_t module_threads::add_canceller(std::function<void()> cancel) {
    std::lock_guard hold(state_->mutex);
    if (ending_ && cancel) cancel();
    const uint64_t key = next_key_++;
    cancellers_.emplace(key, std::move(cancel));
    return key;
}

void module_threads::remove_canceller(uint64_t key) {
    std::lock_guard hold(state_->mutex);
    cancellers_.erase(key);
}

bool module_threads::all_ended() {
    std::lock_guard hold(state_->mutex);
    return std::all_of(workers_.begin(), workers_.end(), [](const worker& w) { return *w.ended; });
}

bool module_threads::wait_ended(std::chrono::milliseconds limit) {
    waiter wait;
    {
        std::lock_guard hold(state_->mutex);
        wait = waiter_;
    }
    if (wait) return wait([this] { return all_ended(); }, limit);
    std::unique_lock hold(state_->mutex);
    return state_->changed.wait_for(hold, limit, [this] {
        return std::all_of(workers_.begin(), workers_.end(), [](const worker& w) { return *w.ended; });
    });
}

void module_threads::join_all() {
    // Work may start more work meanwhile: that is waited for too.
    for (;;) {
        while (!wait_ended(std::chrono::hours(1))) {
        }
        std::list<worker> ended;
        {
            std::lock_guard hold(state_->mutex);
            ended = take_ended();
            if (ended.empty() && workers_.empty()) return;
        }
        for (worker& done : ended) done.thread.join();
    }
}

bool module_threads::end_all() {
    std::chrono::milliseconds limit;
    {
        std::lock_guard hold(state_->mutex);
        ending_ = true;
        for (auto& [key, cancel] : cancellers_)
            if (cancel) cancel();
        limit = end_limit_;
    }
    const bool all = wait_ended(limit);
    std::list<worker> ended;
    std::list<worker> running;
    {
        std::lock_guard hold(state_->mutex);
        ended = take_ended();
        running.swap(workers_);
        ending_ = false;
    }
    for (worker& done : ended) done.thread.join();
    for (worker& left : running) left.thread.detach();
    if (!running.empty()) keep_module_mapped();
    return all && running.empty();
}

void module_threads::set_end_limit(std::chrono::milliseconds limit) {
    std::lock_guard hold(state_->mutex);
    end_limit_ = limit;
}

void module_threads::set_waiter(waiter wait) {
    std::lock_guard hold(state_->mutex);
    waiter_ = std::move(wait);
}

}  // namespace qel::kx::utility
