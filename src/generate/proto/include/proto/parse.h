#pragma once

#include <cstddef>
#include <google/protobuf/message_lite.h>
#include <string_view>

// The one way the SDK reads and copies long-connection messages. The runtime on its own keeps
// fields it does not know and writes them out again, and refuses a 0 tag; the peers rely on
// unknown fields being dropped and on a 0 tag (or an end-group tag) ending a message.
namespace proto {

// Parses `size` bytes at `data` into `message` (cleared first). Fields the message does not
// declare, and declared fields that arrive with another wire type, are skipped and dropped at
// every depth; a repeated number is read packed or unpacked; a 0 tag or an end-group tag ends
// the message. Fails on malformed bytes and on invalid UTF-8 in a string field, and for a
// message type outside the long-connection schema.
bool ParseMessage(const void* data, std::size_t size, google::protobuf::MessageLite& message);
bool ParseMessage(std::string_view bytes, google::protobuf::MessageLite& message);

// Makes `to` a copy of `from` without any field the schema does not declare. Fails, leaving
// `to` untouched, when the two are not of the same type, the type is outside the schema, or
// `from` holds both undeclared fields and a string that is not UTF-8 (leaving the fields out
// reads the message again, and the runtime refuses the string).
bool CopyMessage(const google::protobuf::MessageLite& from, google::protobuf::MessageLite& to);

}  // namespace proto
