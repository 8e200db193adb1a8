#include "recording_host.h"

#include <thread>

#include "interface/module_ids.h"

namespace bridge_test {
namespace {

// Holds one handed-over reference of a payload object.
std::shared_ptr<qel::kx::interface_base> hold(qel::kx::interface_base* object) {
    if (!object) return nullptr;
    return {object, [](qel::kx::interface_base* held) { held->release(); }};
}

}  // namespace

RecordingHost::RecordingHost() {
    log_.add_ref();
    set_event_sink([this](int32_t type, int32_t id, intptr_t wparam, intptr_t lparam,
                          qel::kx::event_param* param) { record(type, id, wparam, lparam, param); });
}

RecordingHost::~RecordingHost() {
    clear_events();
}

void RecordingHost::set_path(int32_t index, std::wstring folder) {
    std::lock_guard guard(lock_);
    paths_[index] = std::move(folder);
}

const wchar_t* RecordingHost::get_path(int32_t index) {
    std::lock_guard guard(lock_);
    const auto found = paths_.find(index);
    return found == paths_.end() ? nullptr : found->second.c_str();
}

bool RecordingHost::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wstring(name) != qel::kx::interface_names::ilog) return false;
    log_.add_ref();
    *out = static_cast<qel::kx::ilog*>(&log_);
    return true;
}

void RecordingHost::record(int32_t type, int32_t id, intptr_t wparam, intptr_t lparam,
                           qel::kx::event_param* param) {
    HostEvent event{type, id, wparam, lparam, nullptr, nullptr, nullptr, nullptr};
    if (param) {
        event.obj1 = hold(param->obj1);
        event.obj2 = hold(param->obj2);
        event.shared1 = param->shared1;
        event.shared2 = param->shared2;
    }
    {
        std::lock_guard guard(lock_);
        events_.push_back(std::move(event));
    }
    arrived_.notify_all();
}

std::vector<HostEvent> RecordingHost::events() const {
    std::lock_guard guard(lock_);
    return events_;
}

std::vector<HostEvent> RecordingHost::events(int32_t id) const {
    std::vector<HostEvent> found;
    for (auto& event : events())
        if (event.id == id) found.push_back(std::move(event));
    return found;
}

std::optional<HostEvent> RecordingHost::wait_for_event(int32_t id,
                                                       const std::function<bool(const HostEvent&)>& match,
                                                       std::chrono::milliseconds limit) const {
    std::unique_lock guard(lock_);
    std::optional<HostEvent> found;
    arrived_.wait_for(guard, limit, [&] {
        for (const auto& event : events_)
            if (event.id == id && (!match || match(event))) {
                found = event;
                return true;
            }
        return false;
    });
    return found;
}

void RecordingHost::clear_events() {
    std::vector<HostEvent> dropped;
    {
        std::lock_guard guard(lock_);
        dropped.swap(events_);
    }
}

bool RecordingHost::wait_for_line(const std::wstring& part, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (log_.count(part) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

}  // namespace bridge_test
