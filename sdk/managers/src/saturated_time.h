#pragma once

#include <cstdint>

#include "parlo_tables/uint64.h"

namespace parlo::manager {

// A message or session time as the managers compare, store and log it: 2^63 and above read as
// 2^63 - 1, the largest value SQLite's integers hold.
inline std::uint64_t saturatedTime(std::uint64_t time) {
    return static_cast<std::uint64_t>(common::Uint64(time).bound());
}

}  // namespace parlo::manager
