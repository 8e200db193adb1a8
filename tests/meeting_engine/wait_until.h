#pragma once

#include <chrono>
#include <functional>

#include "hang_guard.h"

namespace qelconf::test {

// Looks at `done` every 5 ms until it holds or `limit` (never less than the tests' floor)
// passed; whether it held.
inline bool wait_until(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return hang_guard::poll_until(done, limit, std::chrono::milliseconds(5));
}

}  // namespace qelconf::test
