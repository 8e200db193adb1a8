#pragma once

#include <cstddef>

namespace sdk_managers_test {

// The probe's allocations above `bytes` throw std::bad_alloc from now on, as they would when
// memory runs out; the default is no limit.
void limitAllocations(std::size_t bytes);

}  // namespace sdk_managers_test
