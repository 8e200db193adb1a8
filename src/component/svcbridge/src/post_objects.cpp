#include "svcbridge/post_objects.h"

#include "interface/event_param.h"
#include "svcbridge/bridge_state.h"

namespace qel::pub {

void postTypedWithObjects(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                          kx::interface_base* obj1, kx::interface_base* obj2) {
    if (!bridgeState().host) {
        if (obj1) obj1->release();
        if (obj2) obj2->release();
        return;
    }
    kx::event_param param;
    param.obj1 = obj1;
    param.obj2 = obj2;
    notify_event(event_type, event_id, wparam, lparam, obj1 || obj2 ? &param : nullptr);
}

void postWithObjects(int32_t event_id, intptr_t wparam, intptr_t lparam, kx::interface_base* obj1,
                     kx::interface_base* obj2) {
    postTypedWithObjects(0, event_id, wparam, lparam, obj1, obj2);
}

}  // namespace qel::pub
