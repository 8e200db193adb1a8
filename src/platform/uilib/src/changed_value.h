#pragma once

#include <utility>

namespace UiLib::detail {

// Gives `field` the value `value`; true when that changed it. A setter asks for a layout or a
// paint only then: one that asked for the value a control already had kept a window that sets
// its sizes while being laid out (an estimate storing what it measured) laying out and painting
// for good.
template <class Field, class Value>
bool assign_changed(Field& field, Value&& value) {
    if (field == value) return false;
    field = std::forward<Value>(value);
    return true;
}

}  // namespace UiLib::detail
