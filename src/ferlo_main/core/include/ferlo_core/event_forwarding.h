#pragma once

#include <cstdint>

#include "interface/event_param.h"

namespace ferlo {

// The fixed lists of ids the host hands to its two event centres.

// At posting time, on the poster's thread: the login-stage ids of event type 0.
void forward_to_login_center(int32_t event_type, int32_t ev, intptr_t wparam, intptr_t lparam,
                             const qel::kx::event_param* param);

// On the event thread, before the subscribers: the ids the main stage listens to.
void forward_to_main_center(int32_t event_type, int32_t ev, intptr_t wparam, intptr_t lparam,
                            const qel::kx::event_param* param);

}  // namespace ferlo
