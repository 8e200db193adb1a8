#include "uilib/event_center.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "ui_thread.h"

namespace UiLib {

struct EventCenter::State {
    std::mutex mutex;
    std::map<UINT, std::vector<EventHandler*>> handlers;

    std::vector<EventHandler*> handlers_of(UINT id) {
        std::lock_guard lock(mutex);
        auto it = handlers.find(id);
        return it == handlers.end() ? std::vector<EventHandler*>{} : it->second;
    }

    bool is_registered(UINT id, EventHandler* handler) {
        std::lock_guard lock(mutex);
        auto it = handlers.find(id);
        return it != handlers.end() &&
               std::find(it->second.begin(), it->second.end(), handler) != it->second.end();
    }

    // UI thread only. Each handler is checked again right before its call, so one removed by an
    // earlier handler of the same event is skipped.
    void deliver(EventArgs& args) {
        for (EventHandler* handler : handlers_of(args.id)) {
            if (is_registered(args.id, handler) && *handler) {
                (*handler)(args);
            }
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
    std::lock_guard lock(state_->mutex);
    auto it = state_->handlers.find(id);
    if (it == state_->handlers.end()) {
        return;
    }
    std::erase(it->second, handler);
    if (it->second.empty()) {
        state_->handlers.erase(it);
    }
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

bool EventCenter::Send(EventArgs args) {
    return detail::run_on_ui([state = state_, &args] { state->deliver(args); });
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
