#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace two_clients {

// True once the program that made the X windows `windows` (one program's) has handled every X
// event the server queued for it before this call (an exposure after a raise, say), and sent what
// that handling drew; false when it did not within `limit`, or for no window.
bool handled_queued_events(const std::vector<std::uint32_t>& windows, std::chrono::milliseconds limit);

}  // namespace two_clients
