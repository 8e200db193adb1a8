#pragma once

// The bridge's host events, recorded: a fake host registered with the bridge for one test that
// keeps every posted event and the references its payload carries, released at the end.

#include <cstdint>
#include <mutex>
#include <vector>

#include "fake_host.h"
#include "interface/event_param.h"

namespace svcbridge_test {

struct RecordedEvent {
    int32_t id;
    intptr_t wparam, lparam;
    qel::kx::interface_base* obj1;
    qel::kx::interface_base* obj2;
    // The payload's raw value.
    void* data;
};

class RecordedEvents {
public:
    // Registers the host with the bridge; `host` lets a test hook the host's other answers.
    explicit RecordedEvents(fake_host* host = nullptr);
    ~RecordedEvents();
    RecordedEvents(const RecordedEvents&) = delete;
    RecordedEvents& operator=(const RecordedEvents&) = delete;

    std::vector<RecordedEvent> events();
    std::vector<RecordedEvent> withId(int32_t id);

private:
    fake_host own_;
    fake_host* host_;
    std::mutex lock_;
    std::vector<RecordedEvent> events_;
};

}  // namespace svcbridge_test
