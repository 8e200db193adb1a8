#pragma once

// Hands a plug-in an event the bridge fixture's host recorded, as the host's event thread would:
// the payload's objects with one reference each (the plug-in's) and its shared payloads.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <uitest/ui_driver.h>

#include "interface/event_param.h"
#include "recording_host.h"

namespace bridge_test {

// The recorded event's payload as the host hands it to one subscriber: each object with a
// reference of its own, which the subscriber gives back.
inline qel::kx::event_param handed_payload(const HostEvent& event) {
    qel::kx::event_param param;
    param.obj1 = event.obj1.get();
    param.obj2 = event.obj2.get();
    param.shared1 = event.shared1;
    param.shared2 = event.shared2;
    for (qel::kx::interface_base* object : {param.obj1, param.obj2})
        if (object) object->add_ref();
    return param;
}

// Hands the recorded event to `module`'s on_event as the host's bus does: with its payload when
// it was posted with one, else with none.
template <typename Module>
void hand_recorded(Module& module, const HostEvent& event) {
    qel::kx::event_param param = handed_payload(event);
    const bool carried = event.obj1 || event.obj2 || event.shared1 || event.shared2;
    module.on_event(event.type, event.id, event.wparam, event.lparam, carried ? &param : nullptr);
}

// The first event `id` recorded at index `from` or later (wparam, lparam: -1 for any), waited
// for up to 10 s while the UI thread is served, goes to `on_event(type, id, wparam, lparam,
// param)`; `mark` moves past it and never back. False when none came.
template <typename OnEvent>
bool deliver_recorded(RecordingHost& host, std::size_t from, std::size_t& mark, std::int32_t id, intptr_t wparam,
                      intptr_t lparam, OnEvent&& on_event) {
    std::optional<HostEvent> found;
    const bool came = uitest::pump_until(
        [&] {
            const auto events = host.events();
            for (std::size_t i = from; i < events.size(); ++i) {
                if (events[i].id != id || (wparam >= 0 && events[i].wparam != wparam) ||
                    (lparam >= 0 && events[i].lparam != lparam))
                    continue;
                mark = std::max(mark, i + 1);
                found = events[i];
                return true;
            }
            return false;
        },
        10000);
    if (!came) return false;
    qel::kx::event_param param = handed_payload(*found);
    on_event(found->type, id, found->wparam, found->lparam, &param);
    return true;
}

}  // namespace bridge_test
