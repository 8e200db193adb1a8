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
    qel::kx::event_param param;
    param.obj1 = found->obj1.get();
    param.obj2 = found->obj2.get();
    param.shared1 = found->shared1;
    param.shared2 = found->shared2;
    for (qel::kx::interface_base* object : {param.obj1, param.obj2})
        if (object) object->add_ref();
    on_event(found->type, id, found->wparam, found->lparam, &param);
    return true;
}

}  // namespace bridge_test
