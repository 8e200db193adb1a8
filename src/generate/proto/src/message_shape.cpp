#include "message_shape.h"

#include <algorithm>

namespace proto::wire {

const MessageShape* find_message_shape(std::string_view type_name) {
    const MessageShape* end = kMessageShapes + kMessageShapeCount;
    const MessageShape* found = std::lower_bound(
        kMessageShapes, end, type_name,
        [](const MessageShape& shape, std::string_view name) { return shape.type_name < name; });
    return found != end && found->type_name == type_name ? found : nullptr;
}

const FieldShape* find_field(const MessageShape& shape, std::uint32_t number) {
    const FieldShape* begin = kFieldShapes + shape.first_field;
    const FieldShape* end = begin + shape.field_count;
    const FieldShape* found =
        std::lower_bound(begin, end, number,
                         [](const FieldShape& field, std::uint32_t wanted) { return field.number < wanted; });
    return found != end && found->number == number ? found : nullptr;
}

}  // namespace proto::wire
