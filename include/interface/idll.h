#pragma once

#include <cstdint>

#include "interface/event_param.h"
#include "interface/interface_base.h"

namespace qel::kx {

class imain;

// What the host hands to on_regist: twelve pointer-sized words.
struct regist_info {
    imain* main = nullptr;
    uintptr_t reserved1[5] = {};
    // The host's record of this module: the module's handle for event subscriptions and for
    // registering itself. Opaque to the module.
    void* module = nullptr;
    uintptr_t reserved2[3] = {};
    // Plug-ins only: the main window's UI-toolkit paint manager and window object.
    void* paint_manager = nullptr;
    void* main_window = nullptr;
};
static_assert(sizeof(regist_info) == 12 * sizeof(void*));

// Out record of on_regist, zeroed by the host; for a component the host keeps the first word.
struct regist_out {
    int32_t words[3] = {};
};

// The module object each library hands out through f_create_obj.
class idll : public virtual interface_base {
public:
    // Called on every plug-in, last loaded first, when the main window closes.
    virtual void on_unregist();
    virtual const wchar_t* file_name() = 0;
    virtual bool on_regist(regist_info* info, regist_out* out);
    // Reached through imain::send_message.
    virtual int32_t on_message(intptr_t a, intptr_t b, intptr_t c);
    // Reached through imain::post_message; the record starts with a 32-bit message code.
    virtual int32_t on_post(void* record, intptr_t a);
    // Three operations without callers, kept for the declaration order.
    virtual void reserved_1(int32_t, int32_t);
    virtual bool reserved_2(int32_t, int32_t, int32_t, int32_t);
    virtual int32_t reserved_3(int32_t);
    // A system event on the host's event thread; -1 stops delivery to later subscribers.
    virtual int32_t on_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                             event_param* param);
};

}  // namespace qel::kx
