#pragma once

#include <cstdint>

namespace qelconf {

// Milliseconds of winport's steady clock (tests install a manual one): every engine timing of
// seconds or more, and the timings the tests assert, read it.
std::int64_t engine_now_ms();

}  // namespace qelconf
