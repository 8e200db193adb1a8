#pragma once

#include <optional>

#include "uilib/types.h"

namespace UiLib::detail {

// The period a timer of `elapseMs` runs with under the current timer scale; none when it is
// beyond the longest wait.
std::optional<int> scaled_period(UINT elapseMs);

}  // namespace UiLib::detail
