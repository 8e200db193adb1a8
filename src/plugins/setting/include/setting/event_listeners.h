#pragma once

#include <functional>
#include <list>
#include <uilib/event_center.h>

namespace qel::setting {

// Handlers an object registers on event centres, removed again when it goes.
class event_listeners {
public:
    event_listeners() = default;
    ~event_listeners();
    event_listeners(const event_listeners&) = delete;
    event_listeners& operator=(const event_listeners&) = delete;

    void listen(UiLib::EventCenter& centre, int32_t id, std::function<void(UiLib::EventArgs&)> handler);

private:
    struct entry {
        UiLib::EventCenter* centre;
        UiLib::UINT id;
        UiLib::EventHandler handler;
    };
    std::list<entry> entries_;
};

}  // namespace qel::setting
