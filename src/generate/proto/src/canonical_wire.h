#pragma once

#include <string>
#include <string_view>

#include "message_shape.h"

namespace proto::wire {

// Rewrites the encoding of one message of `shape` into the form the runtime parses with the
// long connection's reading rules: fields the message does not declare, and declared fields
// that arrive with another wire type, are left out (a repeated number keeps both its packed
// and its unpacked form); a 0 tag or an end-group tag ends the message, also inside a nested
// message. The same is done for every nested message field. Returns false when the bytes are
// not a well-formed encoding (truncated, an over-long varint, a length past the end, field
// number 0, wire type 6 or 7, an unbalanced group, nesting deeper than 100 levels).
bool rewrite_canonical(const MessageShape& shape, std::string_view encoded, std::string& out);

// True when rewrite_canonical would succeed and give `encoded` back unchanged, so the runtime may
// read the bytes as they are: the usual case, a message written by a peer that declares what this
// side does. Reads the bytes without writing or allocating anything.
bool is_canonical(const MessageShape& shape, std::string_view encoded);

}  // namespace proto::wire
