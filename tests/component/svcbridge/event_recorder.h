#pragma once

// The host as the bridge's result handlers post to it: a fake host registered as the bridge's
// host for the recorder's lifetime that keeps every posted event with its payload, holding the
// payload objects' references until the events are cleared or the recorder goes.

#include <cstdint>
#include <functional>
#include <memory>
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
    // The payload's raw value.
    void* data = nullptr;
    // The payload's first shared record.
    std::shared_ptr<void> record;

    template <class T>
    const T* recordAs() const {
        return static_cast<const T*>(record.get());
    }
};

// The text of a payload string object.
inline std::wstring textOf(qel::kx::interface_base* object) {
    return object ? static_cast<qel::kx::istr*>(object)->c_str() : L"";
}

class EventRecorder {
public:
    // Registers the host with the bridge; `host` lets a test hook the host's other answers.
    explicit EventRecorder(fake_host* host = nullptr) : host_(host ? host : &own_) {
        host_->set_event_sink(
            [this](int32_t type, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param* param) {
                std::lock_guard<std::mutex> hold(lock_);
                PostedEvent event;
                event.type = type;
                event.id = id;
                event.wparam = wparam;
                event.lparam = lparam;
                if (param) {
                    event.obj1 = param->obj1;
                    event.obj2 = param->obj2;
                    event.data = param->data;
                    event.record = param->shared1;
                }
                if (onPost) onPost(event);
                events_.push_back(std::move(event));
            });
        qel::pub::bridgeState().host = host_;
    }
    ~EventRecorder() {
        qel::pub::bridgeState().host = nullptr;
        clear();
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    std::vector<PostedEvent> events() {
        std::lock_guard<std::mutex> hold(lock_);
        return events_;
    }
    std::vector<PostedEvent> withId(int32_t id) {
        std::vector<PostedEvent> found;
        for (const PostedEvent& event : events())
            if (event.id == id) found.push_back(event);
        return found;
    }
    std::vector<int32_t> ids() {
        std::vector<int32_t> found;
        for (const PostedEvent& event : events()) found.push_back(event.id);
        return found;
    }
    // Forgets the events so far, releasing their payload objects.
    void clear() {
        std::lock_guard<std::mutex> hold(lock_);
        for (const PostedEvent& event : events_) {
            if (event.obj1) event.obj1->release();
            if (event.obj2) event.obj2->release();
        }
        events_.clear();
    }

    // Runs as each event is posted, before the handler goes on.
    std::function<void(const PostedEvent&)> onPost;

private:
    fake_host own_;
    fake_host* host_;
    std::mutex lock_;
    std::vector<PostedEvent> events_;
};

}  // namespace svcbridge_test
