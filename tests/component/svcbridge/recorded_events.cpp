#include "recorded_events.h"

#include "svcbridge/bridge_state.h"

namespace svcbridge_test {

RecordedEvents::RecordedEvents(fake_host* host) : host_(host ? host : &own_) {
    host_->set_event_sink(
        [this](int32_t, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param* param) {
            std::lock_guard hold(lock_);
            events_.push_back({id, wparam, lparam, param ? param->obj1 : nullptr,
                               param ? param->obj2 : nullptr, param ? param->data : nullptr});
        });
    qel::pub::bridgeState().host = host_;
}

RecordedEvents::~RecordedEvents() {
    qel::pub::bridgeState().host = nullptr;
    for (const auto& event : events_) {
        if (event.obj1) event.obj1->release();
        if (event.obj2) event.obj2->release();
    }
}

std::vector<RecordedEvent> RecordedEvents::events() {
    std::lock_guard hold(lock_);
    return events_;
}

std::vector<RecordedEvent> RecordedEvents::withId(int32_t id) {
    std::vector<RecordedEvent> found;
    for (const auto& event : events())
        if (event.id == id) found.push_back(event);
    return found;
}

}  // namespace svcbridge_test
