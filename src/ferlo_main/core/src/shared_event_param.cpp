/*
 * Adjusts the reference counts of a payload's objects and wraps payload copies so that their
 * references are returned automatically.
 */
#include "ferlo_core/shared_event_param.h"

namespace ferlo {

namespace {

// Skips a null payload and null objects. With `times` 0 it does nothing, which the bus relies on
// when a single subscriber needs no extra reference.
void for_each_object(const qel::kx::event_param* param, int times, void (*act)(qel::kx::interface_base*)) {
    if (!param) return;
    for (qel::kx::interface_base* object : {param->obj1, param->obj2}) {
        if (!object) continue;
        for (int i = 0; i < times; ++i) act(object);
    }
}

}  // namespace

void add_payload_refs(const qel::kx::event_param* param, int times) {
    for_each_object(param, times, [](qel::kx::interface_base* object) { object->add_ref(); });
}

void release_payload_refs(const qel::kx::event_param* param, int times) {
    for_each_object(param, times, [](qel::kx::interface_base* object) { object->release(); });
}

std::shared_ptr<qel::kx::event_param> share_event_param(const qel::kx::event_param* param) {
    if (!param) return nullptr;
    // Taken before the copy is shared, so the deleter's release always has a matching reference.
    add_payload_refs(param, 1);
    return std::shared_ptr<qel::kx::event_param>(new qel::kx::event_param(*param),
                                                 [](qel::kx::event_param* copy) {
                                                     // Must precede the delete, since the object pointers
                                                     // are read from the copy.
                                                     release_payload_refs(copy, 1);
                                                     delete copy;
                                                 });
}

}  // namespace ferlo
