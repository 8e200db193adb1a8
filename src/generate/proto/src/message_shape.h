#pragma once

#include <cstdint>
#include <string_view>

namespace proto::wire {

enum class WireType : std::uint8_t {
    kVarint = 0,
    kFixed64 = 1,
    kLengthDelimited = 2,
    kStartGroup = 3,
    kEndGroup = 4,
    kFixed32 = 5,
};

inline constexpr std::int32_t kNotMessage = -1;

// What the reader needs to know of one declared field: the wire type it is declared with,
// whether it is a repeated number (then the packed form is accepted as well) and, for a
// message field, the index of the nested message's shape.
struct FieldShape {
    std::uint32_t number;
    WireType wire_type;
    bool packable;
    std::int32_t message;
};

// One message type of the schema: its full type name and its fields, sorted by number.
struct MessageShape {
    std::string_view type_name;
    std::uint32_t first_field;
    std::uint32_t field_count;
};

// Written at build time from the schema: shapes sorted by type name, their fields in one array.
extern const FieldShape kFieldShapes[];
extern const MessageShape kMessageShapes[];
extern const std::uint32_t kMessageShapeCount;

// The shape of a type name such as "proto.ExtHeader"; nullptr outside the schema.
const MessageShape* find_message_shape(std::string_view type_name);

// The declared field `number` of `shape`; nullptr when the message does not declare it.
const FieldShape* find_field(const MessageShape& shape, std::uint32_t number);

}  // namespace proto::wire
