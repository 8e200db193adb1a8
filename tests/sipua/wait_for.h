#pragma once

#include <chrono>

#include "hang_guard.h"

// Polls `condition` every millisecond until it holds or `limit` of real time (never less than
// the tests' floor) passed.
template <typename Condition>
bool wait_for(Condition condition, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    return hang_guard::poll_until(condition, limit, std::chrono::milliseconds(1));
}
