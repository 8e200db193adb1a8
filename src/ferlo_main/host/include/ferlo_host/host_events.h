#pragma once

#include <cstdint>

#include "interface/event_ids.h"

// Event ids and records of the host core not shared with the modules.
namespace ferlo {

// wparam 1: the network is available, 0: it is not.
inline constexpr int32_t EVT_NET_ADAPTER_CHANGED = 21266;
// Message code of imain::post_message records that are broadcasts to the host windows.
inline constexpr int32_t post_kind_broadcast = 3;

// A record posted to the main object: kind, message code, two words the host does not read, and a
// pointer to the integer that becomes the event's wparam.
struct imain_post_record {
    int32_t kind = 0;
    int32_t code = 0;
    intptr_t unused[2] = {};
    const int32_t* value = nullptr;
};

}  // namespace ferlo
