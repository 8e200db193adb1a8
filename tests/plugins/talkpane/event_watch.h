#pragma once

#include <functional>
#include <mutex>
#include <uilib/event_center.h>
#include <vector>

// The events of some ids that reach an event centre, seen on the UI thread, kept with their
// arguments in arrival order. `on_event` runs in the handler before the event is kept.
class event_watch {
public:
    event_watch(UiLib::EventCenter& centre, std::vector<uint32_t> ids)
        : centre_(centre), ids_(std::move(ids)) {
        for (uint32_t id : ids_) centre_.RegisterEvent(id, &handler_);
    }
    ~event_watch() {
        for (uint32_t id : ids_) centre_.RemoveEvent(id, &handler_);
    }
    event_watch(const event_watch&) = delete;
    event_watch& operator=(const event_watch&) = delete;

    int count(uint32_t id) {
        std::lock_guard guard(lock_);
        int n = 0;
        for (const auto& seen : seen_) n += seen.id == id;
        return n;
    }
    std::vector<UiLib::EventArgs> seen() {
        std::lock_guard guard(lock_);
        return seen_;
    }
    // The payloads of the events of `id`, in arrival order.
    template <class Payload>
    std::vector<Payload> payloads(uint32_t id) {
        std::lock_guard guard(lock_);
        std::vector<Payload> found;
        for (const auto& seen : seen_)
            if (seen.id == id && seen.spParam1)
                found.push_back(*std::static_pointer_cast<Payload>(seen.spParam1));
        return found;
    }

    std::function<void(UiLib::EventArgs&)> on_event;

private:
    UiLib::EventCenter& centre_;
    std::vector<uint32_t> ids_;
    std::mutex lock_;
    std::vector<UiLib::EventArgs> seen_;
    UiLib::EventHandler handler_ = [this](UiLib::EventArgs& args) {
        if (on_event) on_event(args);
        std::lock_guard guard(lock_);
        seen_.push_back(args);
    };
};
