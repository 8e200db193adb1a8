#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct xcb_connection_t;

namespace two_clients {

// The X server's atom named `name` (made when the server has none yet); 0 when it did not answer.
std::uint32_t atom_of(xcb_connection_t* connection, const std::string& name);

// True once the program `pid` has handled every X event the server queued for its windows before
// this call (an exposure after a raise, say), and sent what that handling drew; true at once when
// it shows no window (the tests' server has no window manager: its windows are the root's
// children that name it in _NET_WM_PID); false when it did not within `limit`.
bool handled_queued_events(pid_t pid, std::chrono::milliseconds limit);

// A top-level window a program shows: its id and its title as the server holds it (_NET_WM_NAME,
// else WM_NAME), in UTF-8.
struct titled_window {
    std::uint32_t id = 0;
    std::string title;
};
// The windows the program `pid` shows now, from the bottom of the stack to its top.
std::vector<titled_window> windows_shown_by(pid_t pid);
// The window that has the keyboard now (0: none; 1: the one under the pointer).
std::uint32_t keyboard_window();

}  // namespace two_clients
