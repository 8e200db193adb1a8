#pragma once

// The services take user numbers as signed 32-bit arrays of the same bits.

#include <cstdint>
#include <list>
#include <vector>

namespace parlo::service::api {

// In the caller's order, repeats kept.
inline std::vector<std::int32_t> toInt32Array(const std::list<std::uint32_t>& numbers) {
    return std::vector<std::int32_t>(numbers.begin(), numbers.end());
}

}  // namespace parlo::service::api
