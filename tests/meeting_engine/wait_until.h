#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace qelconf::test {

// Looks at `done` every 5 ms until it holds or `limit` passed; whether it held.
inline bool wait_until(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace qelconf::test
