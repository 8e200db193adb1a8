#pragma once

#include <cstdint>

#include "interface/interface_base.h"

namespace qel::pub {

// Posts an event whose payload carries `obj1` and `obj2` (either may be null): their references
// go with the event, or are released when no host is registered to take them.
void postWithObjects(int32_t event_id, intptr_t wparam, intptr_t lparam, kx::interface_base* obj1,
                     kx::interface_base* obj2 = nullptr);
// The same with an event type other than 0.
void postTypedWithObjects(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                          kx::interface_base* obj1, kx::interface_base* obj2 = nullptr);

}  // namespace qel::pub
