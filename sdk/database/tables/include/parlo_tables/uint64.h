#pragma once

#include <cstdint>
#include <limits>

namespace parlo::common {

// An unsigned time as the message tables take it: bound, compared and moved by one within the
// largest signed 64-bit value, which SQLite's integers can hold.
class Uint64 {
public:
    static constexpr std::uint64_t kLimit = std::numeric_limits<std::int64_t>::max();

    Uint64(std::uint64_t value = 0) : value_(value) {}  // NOLINT: times convert freely

    std::uint64_t value() const { return value_; }
    // The value bound to SQL: the time, or kLimit when it is larger.
    std::int64_t bound() const { return static_cast<std::int64_t>(value_ > kLimit ? kLimit : value_); }
    Uint64 plusOne() const { return value_ >= kLimit ? *this : Uint64(value_ + 1); }
    Uint64 minusOne() const { return value_ == 0 ? *this : Uint64(value_ - 1); }

private:
    std::uint64_t value_;
};

}  // namespace parlo::common
