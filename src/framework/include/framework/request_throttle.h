#pragma once

#include <chrono>
#include <optional>

namespace qel::kx::utility {

// Lets a repeated request through only when the last one that went through is more than
// `interval` ago, measured on the monotonic clock (winport::clock(), which tests move): a clock
// set back cannot hold requests until it catches up.
class request_throttle {
public:
    explicit request_throttle(std::chrono::seconds interval) : interval_(interval) {}

    // True when nothing was marked yet or the mark is more than the interval ago.
    bool due() const;
    // The request went through now.
    void mark();

private:
    std::chrono::seconds interval_;
    std::optional<std::chrono::steady_clock::time_point> last_;
};

}  // namespace qel::kx::utility
