#pragma once

#include <chrono>

namespace winport {

// A timeout this long or longer waits without limit (the INFINITE of the Windows waits).
inline constexpr std::chrono::nanoseconds wait_forever = std::chrono::hours(24 * 365);

}  // namespace winport
