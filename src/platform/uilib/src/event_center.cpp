#include "uilib/event_center.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "ui_thread.h"

namespace UiLib {

struct EventCenter::State {
    std::mutex mutex;
    std::condition_variable finished;
    std::map<UINT, std::vector<EventHandler*>> handlers;
    // Handlers being called now (a handler may send an event, so calls can nest).
    std::vector<EventHandler*> running;
    std::atomic<int> waiting{0};

    std::vector<EventHandler*> handlers_of(UINT id) {
        std::lock_guard lock(mutex);
        auto it = handlers.find(id);
        return it == handlers.end() ? std::vector<EventHandler*>{} : it->second;
    }

    // UI thread only. Each handler is checked again right before its call, in the same lock that
    // marks it running, so one removed by an earlier handler (or another thread) is skipped and a
    // removal from another thread after the check waits for the call to end.
    void deliver(EventArgs& args) {
        for (EventHandler* handler : handlers_of(args.id)) {
            {
                std::lock_guard lock(mutex);
                auto it = handlers.find(args.id);
                if (it == handlers.end() ||
                    std::find(it->second.begin(), it->second.end(), handler) == it->second.end()) {
                    continue;
                }
                running.push_back(handler);
            }
            if (*handler) {
                (*handler)(args);
            }
            std::lock_guard lock(mutex);
            running.erase(std::find(running.begin(), running.end(), handler));
            finished.notify_all();
        }
    }

    void remove(UINT id, EventHandler* handler) {
        // On the UI thread the handler may be removing itself: it cannot be waited for there.
        const bool may_wait = !detail::on_ui_thread();
        std::unique_lock lock(mutex);
        auto it = handlers.find(id);
        if (it != handlers.end()) {
            std::erase(it->second, handler);
            if (it->second.empty()) {
                handlers.erase(it);
            }
        }
        if (may_wait) {
            ++waiting;
            finished.wait(
                lock, [&] { return std::find(running.begin(), running.end(), handler) == running.end(); });
            --waiting;
        }
    }
};

EventCenter::EventCenter() : state_(std::make_shared<State>()) {}

EventCenter::~EventCenter() = default;

EventCenter& EventCenter::GetInstance() {
    static EventCenter instance;
    return instance;
}

void EventCenter::RegisterEvent(UINT id, EventHandler* handler) {
    if (!handler) {
        return;
    }
    std::lock_guard lock(state_->mutex);
    auto& list = state_->handlers[id];
    if (std::find(list.begin(), list.end(), handler) == list.end()) {
        list.push_back(handler);
    }
}

void EventCenter::RemoveEvent(UINT id, EventHandler* handler) {
    state_->remove(id, handler);
}

bool EventCenter::SendEvent(UINT id, WPARAM wParam, LPARAM lParam, void* lpParam) {
    return Send(EventArgs{id, wParam, lParam, lpParam, {}, {}});
}

bool EventCenter::SendEvent(UINT id, WPARAM wParam, LPARAM lParam, std::shared_ptr<void> sp1,
                            std::shared_ptr<void> sp2) {
    return Send(EventArgs{id, wParam, lParam, nullptr, std::move(sp1), std::move(sp2)});
}

bool EventCenter::PostEvent(UINT id, WPARAM wParam, LPARAM lParam, void* lpParam, UINT delayMs) {
    return Post(EventArgs{id, wParam, lParam, lpParam, {}, {}}, delayMs);
}

bool EventCenter::PostEvent(UINT id, WPARAM wParam, LPARAM lParam, std::shared_ptr<void> sp1,
                            std::shared_ptr<void> sp2, UINT delayMs) {
    return Post(EventArgs{id, wParam, lParam, nullptr, std::move(sp1), std::move(sp2)}, delayMs);
}

int EventCenter::WaitingCallers() const {
    return state_->waiting.load();
}

bool EventCenter::Send(EventArgs args) {
    // A handler may destroy the centre (its module unloading), or the process may end while this
    // sender is on its way out: the sender keeps the state and touches nothing else of the centre.
    const std::shared_ptr<State> state = state_;
    const bool waits = !detail::on_ui_thread();
    if (waits) ++state->waiting;
    const bool ran = detail::run_on_ui([state, &args] { state->deliver(args); });
    if (waits) --state->waiting;
    return ran;
}

bool EventCenter::Post(EventArgs args, UINT delayMs) {
    std::weak_ptr<State> weak = state_;
    return detail::post_to_ui(
        [weak, args]() mutable {
            if (auto state = weak.lock()) {
                state->deliver(args);
            }
        },
        delayMs);
}

}  // namespace UiLib
