#pragma once

#include <cwchar>
#include <memory>

#include "interface/interface_base.h"

namespace qel::kx {

// Payload of one system event. What the fields hold is fixed by the event id. The poster hands
// over one reference to each non-null interface pointer; every subscriber releases obj1 and obj2
// once in its on_event.
struct event_param {
    interface_base* obj1 = nullptr;
    interface_base* obj2 = nullptr;
    void* data = nullptr;
    std::shared_ptr<void> shared1;
    std::shared_ptr<void> shared2;
};

// The event's obj1 as `Impl` when the object names itself `Iface::interface_name`, else null: how
// a handler reads an object its event owns, rather than an integer of the event.
template <class Impl, class Iface>
Impl* payload_object(const event_param* param) {
    interface_base* object = param ? param->obj1 : nullptr;
    if (!object || std::wcscmp(object->name(), Iface::interface_name) != 0) return nullptr;
    return static_cast<Impl*>(static_cast<Iface*>(object));
}

// An event's objects are the receiving module's to release once it has handled the event.
inline void release_payload(event_param* param) {
    if (!param) return;
    if (param->obj1) param->obj1->release();
    if (param->obj2) param->obj2->release();
}

}  // namespace qel::kx
