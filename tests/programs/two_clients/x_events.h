#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace two_clients {

// The X server's atom named `name` (made when the server has none yet); 0 when it did not answer.
std::uint32_t atom_of(xcb_connection_t* connection, const std::string& name);

// True once the program that made the X windows `windows` (one program's) has handled every X
// event the server queued for it before this call (an exposure after a raise, say), and sent what
// that handling drew; false when it did not within `limit`, or for no window.
bool handled_queued_events(const std::vector<std::uint32_t>& windows, std::chrono::milliseconds limit);

}  // namespace two_clients
