#pragma once

// The host as the bridge's result handlers post to it: every event with its payload objects,
// whose references the recorder holds until it goes.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "fake_host.h"
#include "interface/event_param.h"
#include "interface/istr.h"
#include "svcbridge/bridge_state.h"

namespace svcbridge_test {

struct PostedEvent {
    int32_t type = 0;
    int32_t id = 0;
    intptr_t wparam = 0;
    intptr_t lparam = 0;
    qel::kx::interface_base* obj1 = nullptr;
    qel::kx::interface_base* obj2 = nullptr;
};

// The text of a payload string object.
inline std::wstring textOf(qel::kx::interface_base* object) {
    return object ? static_cast<qel::kx::istr*>(object)->c_str() : L"";
}

class EventRecorder {
public:
    EventRecorder() {
        host_.set_event_sink(
            [this](int32_t type, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param* param) {
                std::lock_guard<std::mutex> hold(lock_);
                events_.push_back(
                    {type, id, wparam, lparam, param ? param->obj1 : nullptr, param ? param->obj2 : nullptr});
            });
        qel::pub::bridgeState().host = &host_;
    }
    ~EventRecorder() {
        qel::pub::bridgeState().host = nullptr;
        for (const PostedEvent& event : events_) {
            if (event.obj1) event.obj1->release();
            if (event.obj2) event.obj2->release();
        }
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    std::vector<PostedEvent> events() {
        std::lock_guard<std::mutex> hold(lock_);
        return events_;
    }
    std::vector<int32_t> ids() {
        std::vector<int32_t> found;
        for (const PostedEvent& event : events()) found.push_back(event.id);
        return found;
    }

private:
    fake_host host_;
    std::mutex lock_;
    std::vector<PostedEvent> events_;
};

}  // namespace svcbridge_test
