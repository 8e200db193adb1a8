#pragma once

#include <cstdint>

#include "talkpane/packets.h"

namespace qel::talkpane {

// What the receive road hands the windows for one packet (the shared payload of
// EVT_CHAT_PACKET_ARRIVED), on the UI thread.
struct chat_arrival {
    int32_t chat_type = 0;
    packet_ptr packet;
    // The packet waits in the unread store: an open conversation takes it from there, with the
    // packets waiting before it, in their order. Otherwise the conversation shows it from here.
    bool waiting = false;
};

// Hands `arrival` to the windows once and returns when they have taken it.
void hand_to_windows(chat_arrival arrival);

}  // namespace qel::talkpane
