#include "framework/module_threads.h"

#include <algorithm>
#include <system_error>

#include "framework/thread_starter_slot.h"
#include "interface/log_interface.h"
#include "winport/module.h"

namespace qel::kx::utility {

namespace {

// An address in the module whose copy of the framework this is.
const void* this_module_code() {
    return reinterpret_cast<const void*>(&this_module_code);
}

// Keeps the modules whose code a thread left running may still be in mapped: this one, and every
// one that registered a canceller for its work.
void keep_modules_mapped(const std::vector<const void*>& others) {
    winport::keep_module_resident(this_module_code());
    for (const void* code : others) winport::keep_module_resident(code);
    QEL_LOG_ERROR(L"module_threads::end_all(): a worker still runs; the modules it runs in stay loaded");
}

}  // namespace

keeper_token thread_keeper_or(const module_threads& own) {
    if (const auto* starter = static_cast<const keeper_token*>(qel_thread_starter())) return *starter;
    return own.token();
}

uint64_t add_canceller_to(keeper_registry& keeper, std::function<void()> cancel, const void* client_code) {
    return keeper.add_canceller(std::move(cancel), this_module_code(), client_code);
}

uint64_t module_threads::shared_state::add_canceller(std::function<void()> cancel, const void* module_code,
                                                     const void* client_code) {
    std::lock_guard hold(mutex);
    const bool left_thread = std::find(left.begin(), left.end(), std::this_thread::get_id()) != left.end();
    if ((ending || gone || left_thread) && cancel) cancel();
    for (const void* code : {module_code, client_code})
        if (code && std::find(modules.begin(), modules.end(), code) == modules.end()) modules.push_back(code);
    const uint64_t key = next_key++;
    cancellers.emplace(key, std::move(cancel));
    return key;
}

void module_threads::shared_state::remove_canceller(uint64_t key) {
    std::lock_guard hold(mutex);
    cancellers.erase(key);
}

module_threads::~module_threads() {
    end_all();
    std::lock_guard hold(state_->mutex);
    state_->gone = true;
}

std::list<module_threads::worker> module_threads::take_ended() {
    std::list<worker> ended;
    for (auto it = workers_.begin(); it != workers_.end();) {
        const auto next = std::next(it);
        if (*it->ended) ended.splice(ended.end(), workers_, it);
        it = next;
    }
    return ended;
}

bool module_threads::start(std::function<void()> work) {
    std::list<worker> ended;
    bool started = true;
    {
        std::lock_guard hold(state_->mutex);
        ended = take_ended();
        worker& added = workers_.emplace_back();
        try {
        added.thread =
            std::thread([work = std::move(work), ended_flag = added.ended, state = state_]() mutable {
                const keeper_token starter = state;
                qel_set_thread_starter(&starter);
                work();
                work = nullptr;  // what the work holds goes before it counts as ended
                qel_set_thread_starter(nullptr);
                {
                    std::lock_guard done(state->mutex);
                    *ended_flag = true;
                    std::erase(state->left, std::this_thread::get_id());
                }
                state->changed.notify_all();
            });
        } catch (const std::system_error&) {
            workers_.pop_back();
            started = false;
        }
    }
    for (worker& done : ended) done.thread.join();
    return started;
}

uint64_t module_threads::add_canceller(std::function<void()> cancel) {
    return add_canceller_to(*state_, std::move(cancel));
}

void module_threads::remove_canceller(uint64_t key) {
    state_->remove_canceller(key);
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

void module_threads::begin_end() {
    std::lock_guard hold(state_->mutex);
    state_->ending = true;
    for (auto& [key, cancel] : state_->cancellers)
        if (cancel) cancel();
}

void module_threads::cancel_and_join_all() {
    begin_end();
    join_all();
    std::lock_guard hold(state_->mutex);
    state_->ending = false;
}

bool module_threads::end_all() {
    begin_end();
    std::chrono::milliseconds limit;
    {
        std::lock_guard hold(state_->mutex);
        limit = end_limit_;
    }
    const bool all = wait_ended(limit);
    std::list<worker> ended;
    std::list<worker> running;
    std::vector<const void*> modules;
    {
        std::lock_guard hold(state_->mutex);
        ended = take_ended();
        running.swap(workers_);
        for (const worker& left : running) state_->left.push_back(left.thread.get_id());
        state_->ending = false;
        modules = state_->modules;
    }
    for (worker& done : ended) done.thread.join();
    for (worker& left : running) left.thread.detach();
    if (!running.empty()) keep_modules_mapped(modules);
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
