#pragma once

// The long-connection packet reader of the SDK target: a packet as the socket's reader cuts it,
// read as the connection reads it and handed to the receiver, which routes replies, pushed chat
// messages and the server's notices (presence, kick-outs, recent-session changes) with their
// acknowledgements and their reports to the application.

#include <cstddef>
#include <cstdint>

namespace sdk_fuzz {

// Signs the harness in (keys, own user) and installs the services the receiver reports through.
void start_receiving();

// The input's first byte: bit 0 has the harness encrypt the body under the session key. The rest
// is the packet; its length field is made the packet's length.
void read_long_connection_packet(const uint8_t* data, size_t size);

}  // namespace sdk_fuzz
