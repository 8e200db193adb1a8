#pragma once

#include <functional>
#include <list>
#include <uilib/event_center.h>
#include <utility>

namespace qel::kx {

// The handlers one page keeps on an event centre: each registered when added and removed when
// the set goes, so a page never outlives what it registered.
class event_handlers {
public:
    explicit event_handlers(UiLib::EventCenter& center) : center_(center) {}
    ~event_handlers() {
        for (auto& [id, handler] : handlers_) center_.RemoveEvent(id, &handler);
    }
    event_handlers(const event_handlers&) = delete;
    event_handlers& operator=(const event_handlers&) = delete;

    void add(UiLib::UINT id, std::function<void(UiLib::EventArgs&)> handler) {
        handlers_.emplace_back(id, std::move(handler));
        center_.RegisterEvent(id, &handlers_.back().second);
    }

private:
    UiLib::EventCenter& center_;
    // A list: the addresses registered stay put as handlers are added.
    std::list<std::pair<UiLib::UINT, UiLib::EventHandler>> handlers_;
};

}  // namespace qel::kx
