#pragma once

// The RPC reply reader of the SDK target: a reply packet read as a service call reads it.

#include <cstddef>
#include <cstdint>

namespace sdk_fuzz {

// The input's first byte: bit 0 has the harness encrypt the body under the session key, bit 7
// deflate it first, bits 1-6 pick the method whose result is read. The rest is the packet after its length prefix.
void read_rpc_reply(const uint8_t* data, size_t size);

}  // namespace sdk_fuzz
