#pragma once

// The session syncs' reader of the SDK target: the session list and the message lists (sync,
// roaming, context and search pages share one shape) as their services read a reply's body.

#include <cstddef>
#include <cstdint>

namespace sdk_fuzz {

// The input's first byte picks the reply (bit 0: the session list, else a message list); the rest
// is the reply's body as the receiver hands it to its request.
void read_message_list_reply(const uint8_t* data, size_t size);

}  // namespace sdk_fuzz
