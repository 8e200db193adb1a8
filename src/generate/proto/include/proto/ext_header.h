#pragma once

#include <proto/BaseDefine.pb.h>
#include <string_view>

namespace proto {

// Reads a packet's extension header exactly as ParseMessage reads it (into `ext`, cleared first;
// false where it fails). The form peers write, every field a declared varint after its one-byte
// tag, is read by hand: the generic reader's check and parse cost about 500 instructions a
// packet, on a path every packet of the long connection takes on both sides.
bool ParseExtHeader(std::string_view bytes, ExtHeader& ext);

}  // namespace proto
